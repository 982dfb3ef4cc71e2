// What a hostile text would leave behind had it been read as markup: its marker, its elements and
// its handlers. All zero (and no marker) when every text stayed text.
export function injectedTraces(page) {
  return page.evaluate(() => ({
    marker: window.__injected,
    images: document.querySelectorAll("#root img").length,
    scripts: document.querySelectorAll("#root script").length,
    bold: document.querySelectorAll("#root b").length,
    handlers: document.querySelectorAll("#root [onerror], #root [onfocus]").length,
  }));
}

export const kNoTraces = { marker: undefined, images: 0, scripts: 0, bold: 0, handlers: 0 };
