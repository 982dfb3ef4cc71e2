import type { PageMessage } from "./protocol";

export type Deliver = (text: string) => Promise<unknown>;

function ignore(): void {}

// One message in flight at a time, so the app sees the user's actions in the order they
// happened (fast typing sends one input per keystroke). The app's reply is not needed: it
// answers with ok or an error, and any change it makes arrives as patches. A failed delivery
// must not stall the messages behind it.
export class SendQueue {
  private tail: Promise<void> = Promise.resolve();

  constructor(private readonly deliver: Deliver) {}

  send(message: PageMessage): void {
    const text = JSON.stringify(message);
    this.tail = this.tail.then(() => this.deliver(text)).then(ignore, ignore);
  }
}
