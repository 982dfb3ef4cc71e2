import type { Receive, Transport } from "./transport";

interface MessageHandler {
  postMessage(text: string): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { tessellon?: MessageHandler } };
    tessellonReceive?: Receive;
  }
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
  };
}
