import type { Dialogs } from "./dialogs";
import type { Receive, Transport } from "./transport";

interface MessageHandler {
  postMessage(message: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { tessellon?: MessageHandler; tessellonDialog?: MessageHandler } };
    tessellonReceive?: Receive;
  }
}

// The program shows its own dialog, modal to the window, and replies with the answer.
function desktopDialogs(handler: MessageHandler | undefined): Dialogs {
  return {
    alert(text, dismiss) {
      void handler?.postMessage({ kind: "alert", text, accept: dismiss }).catch(() => undefined);
    },
    async confirm(text, accept, cancel) {
      if (!handler) return false;
      return (await handler.postMessage({ kind: "confirm", text, accept, cancel })) === true;
    },
  };
}

export function findDesktopHandler(): MessageHandler | undefined {
  return window.webkit?.messageHandlers?.tessellon;
}

// The host replies to each posted message and pushes its own by calling tessellonReceive.
export function desktopTransport(handler: MessageHandler): Transport {
  return {
    deliver: (text) => handler.postMessage(text),
    async sendFile(question, file) {
      // Read here: the program's side of the page's own scheme sees bytes, not a file on disk.
      const body = await file.arrayBuffer();
      const response = await fetch(`app://tessellon/file?question=${question}`, {
        method: "POST",
        body,
      });
      return response.ok;
    },
    connect(receive, onConnected) {
      window.tessellonReceive = receive;
      onConnected();
    },
    dialogs: desktopDialogs(window.webkit?.messageHandlers?.tessellonDialog),
  };
}
