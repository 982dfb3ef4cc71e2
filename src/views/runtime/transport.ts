import type { Deliver } from "./send_queue";

export type Receive = (text: string) => void;

// How messages travel between the page and the app: the desktop bridge or loopback HTTP.
export interface Transport {
  deliver: Deliver;
  // Calls onConnected once the app can take messages (again, after a reconnection).
  connect(receive: Receive, onConnected: () => void): void;
}
