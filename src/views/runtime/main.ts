import { desktopTransport, findDesktopHandler } from "./desktop_transport";
import { runEffects } from "./effects";
import { listenForEvents } from "./events";
import { HeldFile } from "./held_file";
import { applyPatches } from "./patches";
import { readAppMessage } from "./protocol";
import { SendQueue } from "./send_queue";
import { webTransport } from "./web_transport";

// The page is only a screen: it draws what the app renders and reports what the user does.
function start(): void {
  const handler = findDesktopHandler();
  const transport = handler ? desktopTransport(handler) : webTransport();
  const queue = new SendQueue(transport.deliver);
  const files = new HeldFile();

  listenForEvents((name, args) => queue.send({ type: "command", name, args }), files);
  transport.connect(
    (text) => {
      const message = readAppMessage(text);
      if (!message) return;
      applyPatches(message.patches);
      runEffects(message.effects, files, (answer) => queue.send(answer));
    },
    () => queue.send({ type: "ready" }),
  );
}

start();
