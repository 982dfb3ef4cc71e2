import { browserDialogs } from "./dialogs";
import type { Transport } from "./transport";

function readSessionId(data: string): string | null {
  try {
    const parsed: unknown = JSON.parse(data);
    if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) return null;
    const session = (parsed as Record<string, unknown>).session;
    return typeof session === "string" ? session : null;
  } catch {
    return null;
  }
}

// The server streams app messages as server-sent events; each stream opens with the id of the
// session that page messages are posted to. EventSource reconnects on its own, and a new
// stream means a new session.
export function webTransport(): Transport {
  let sessionId = "";
  let announceSession: () => void = () => undefined;
  const sessionKnown = new Promise<void>((resolve) => (announceSession = resolve));

  return {
    async deliver(text) {
      await sessionKnown;
      return fetch(`/message?session=${encodeURIComponent(sessionId)}`, {
        method: "POST",
        body: text,
        headers: { "Content-Type": "application/json" },
      });
    },
    async sendFile(question, file) {
      await sessionKnown;
      const address = `/file?session=${encodeURIComponent(sessionId)}&question=${question}`;
      // A file gone or changed since it was chosen fails here, in the browser's own words; the
      // browser then streams it from disk.
      await file.slice(0, 1).arrayBuffer();
      const response = await fetch(address, { method: "POST", body: file });
      return response.ok;
    },
    connect(receive, onConnected) {
      const source = new EventSource("/events");
      let awaitingSession = true;
      source.addEventListener("open", () => {
        awaitingSession = true;
      });
      source.addEventListener("message", (event: MessageEvent<string>) => {
        if (!awaitingSession) {
          receive(event.data);
          return;
        }
        const id = readSessionId(event.data);
        if (id === null) return;
        awaitingSession = false;
        sessionId = id;
        announceSession();
        onConnected();
      });
    },
    dialogs: browserDialogs,
  };
}
