import { DialogFocus } from "./dialog_focus";
import { desktopTransport, findDesktopHandler } from "./desktop_transport";
import { runEffects } from "./effects";
import { listenForEvents } from "./events";
import { applyPatches } from "./patches";
import { readAppMessage } from "./protocol";
import { SendQueue } from "./send_queue";
import { webTransport } from "./web_transport";

// The page is only a screen: it draws what the app renders and reports what the user does.
function start(): void {
  const handler = findDesktopHandler();
  const transport = handler ? desktopTransport(handler) : webTransport();
  const queue = new SendQueue(transport.deliver);
  const dialogFocus = new DialogFocus();

  listenForEvents((name, args) => queue.send({ type: "command", name, args }));
  transport.connect(
    (text) => {
      const message = readAppMessage(text);
      if (!message) return;
      dialogFocus.beforePatches();
      applyPatches(message.patches);
      dialogFocus.afterPatches();
      runEffects(message.effects, (answer) => queue.send(answer));
    },
    () => queue.send({ type: "ready" }),
  );
}

start();
