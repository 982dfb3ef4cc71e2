import type { Dialogs } from "./dialogs";
import type { Deliver } from "./send_queue";

export type Receive = (text: string) => void;

// How messages travel between the page and the app: the desktop bridge or loopback HTTP.
export interface Transport {
  deliver: Deliver;
  // Sends a file's bytes as they are, in answer to the app's question; resolves to whether the
  // app took them, rejects when the file cannot be read.
  sendFile(question: number, file: Blob): Promise<boolean>;
  // Calls onConnected once the app can take messages (again, after a reconnection).
  connect(receive: Receive, onConnected: () => void): void;
  dialogs: Dialogs;
}
