// The baseline of the scrolling benches: run in the app's page (page.evaluate), it returns the
// app's document as it stands with the task table holding `count` rows, copies of the rows the
// page holds, in turn: the same stylesheet and the same markup, every row in the document and no
// script.
export function plainDocument(count) {
  return (async (count) => {
    // The stylesheet's name carries a hash of its content.
    const sheet = await fetch(document.querySelector('link[rel="stylesheet"]').href);
    if (!sheet.ok) throw new Error(`the stylesheet did not come: ${sheet.status}`);
    const css = await sheet.text();
    const root = document.getElementById("root").cloneNode(true);
    const rows = [...document.querySelectorAll("#task-rows tr.task-row")];
    const body = root.querySelector("#task-rows");
    body.replaceChildren(...Array.from({ length: count }, (_, i) => rows[i % rows.length].cloneNode(true)));
    const lang = document.documentElement.lang;
    return `<!doctype html><html lang="${lang}"><head><meta charset="utf-8"><style>${css}</style></head>` +
      `<body><div id="root">${root.innerHTML}</div></body></html>`;
  })(count);
}
