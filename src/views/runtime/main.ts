import { BusyFocus } from "./busy_focus";
import { DialogFocus } from "./dialog_focus";
import { desktopTransport, findDesktopHandler } from "./desktop_transport";
import { runEffects } from "./effects";
import { listenForEvents } from "./events";
import { followFocus, listenForKeys } from "./keys";
import { setFlags } from "./flags";
import { HeldFile } from "./held_file";
import { holdClicksBehindKeys } from "./keys_before_clicks";
import { applyPatches } from "./patches";
import { watchOverflow } from "./overflow";
import { readAppMessage } from "./protocol";
import { listenForShortcuts } from "./shortcuts";
import { applyRowOperations, askForRowsWith, followScrolling, forgetRows, refreshRowWindowsSoon } from "./rows";
import { SendQueue } from "./send_queue";
import { webTransport } from "./web_transport";

// The page is only a screen: it draws what the app renders and reports what the user does.
function start(): void {
  const handler = findDesktopHandler();
  const transport = handler ? desktopTransport(handler) : webTransport();
  const queue = new SendQueue(transport.deliver);
  const dialogFocus = new DialogFocus();
  const busyFocus = new BusyFocus();
  const files = new HeldFile();
  const screen = { files, sendFile: transport.sendFile, dialogs: transport.dialogs };
  holdClicksBehindKeys();

  // The app's messages taken since the page said it was ready. A command from a field carries
  // the count, so that the app can tell text typed before the page showed a replacement of it.
  let taken = 0;
  listenForEvents(
    (name, args, source) =>
      queue.send({ type: "command", name, args, ...(source === undefined ? {} : { source, seen: taken }) }),
    files,
  );
  listenForKeys((name, args) => queue.send({ type: "command", name, args }));
  listenForShortcuts();
  askForRowsWith((list, keys, near) => queue.send({ type: "rows", list, keys, near }));
  followScrolling();
  transport.connect(
    (text) => {
      taken += 1;
      const message = readAppMessage(text);
      if (!message) return;
      dialogFocus.beforePatches();
      busyFocus.beforeUpdate();
      const moved = applyPatches(message.patches);
      applyRowOperations(message.rows);
      // A pane shown by this message shows other rows.
      if (moved) {
        refreshRowWindowsSoon();
        watchOverflow();
      }
      if (message.flags) setFlags(message.flags);
      busyFocus.afterUpdate();
      dialogFocus.afterPatches();
      followFocus();
      runEffects(message.effects, screen, (answer) => queue.send(answer));
    },
    () => {
      forgetRows();
      taken = 0;
      queue.send({ type: "ready" });
    },
  );
}

start();
