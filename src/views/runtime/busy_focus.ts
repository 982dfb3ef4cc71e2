// A control the app disables while it works (an AI button while the assistant is busy) would
// drop the focus onto the page's body, from where the next message moves it to the dialog's first
// field. Instead the focus waits on the nearest element around the control that can hold it (the
// dialog's card), and goes back to the control once it can be used again, unless the user has
// put the focus somewhere else meanwhile.
interface Waiting {
  control: HTMLElement;
  holder: HTMLElement;
}

export class BusyFocus {
  private focusedBefore: Element | null = null;
  private waiting: Waiting | null = null;

  beforeUpdate(): void {
    this.focusedBefore = document.activeElement;
  }

  afterUpdate(): void {
    this.returnToUsableControl();
    const control = this.focusedBefore;
    if (!(control instanceof HTMLElement) || !control.isConnected || !control.matches(":disabled")) return;
    const holder = control.parentElement?.closest<HTMLElement>("[tabindex]");
    if (!holder) return;
    holder.focus({ preventScroll: true });
    this.waiting = { control, holder };
  }

  private returnToUsableControl(): void {
    if (!this.waiting) return;
    const { control, holder } = this.waiting;
    const active = document.activeElement;
    const stillWaiting = active === holder || active === document.body || active === null;
    if (!stillWaiting || !control.isConnected) {
      this.waiting = null;
    } else if (!control.matches(":disabled")) {
      control.focus({ preventScroll: true });
      this.waiting = null;
    }
  }
}
