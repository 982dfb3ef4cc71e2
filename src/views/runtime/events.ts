import { holdsTypedText } from "./focus_text";
import type { HeldFile } from "./held_file";
import { readArgs, type Args } from "./protocol";

// `source` names the field whose text the arguments carry, for the app to know what the page
// shows there already.
export type SendCommand = (name: string, args: Args, source?: string) => void;

type ValueField = HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement;

function isValueField(element: Element): element is ValueField {
  return (
    element instanceof HTMLInputElement ||
    element instanceof HTMLSelectElement ||
    element instanceof HTMLTextAreaElement
  );
}

function isDisabled(element: Element): boolean {
  return element.hasAttribute("disabled") || element.matches(":disabled");
}

// A control's arguments are declared on it and on the elements around it, so that a table row
// names its record once for all the controls inside it. The nearer declaration wins.
function declaredArgs(element: HTMLElement): Args {
  let args: Args = {};
  for (let at = element.closest<HTMLElement>("[data-args]"); at; ) {
    args = { ...readArgs(at.dataset.args), ...args };
    at = at.parentElement?.closest<HTMLElement>("[data-args]") ?? null;
  }
  return args;
}

// A control that stands for a hidden one, such as a button that opens a file chooser.
function openDeclaredControl(target: Element): boolean {
  const opener = target.closest<HTMLElement>("[data-opens]");
  if (!opener || isDisabled(opener)) return false;
  document.getElementById(opener.dataset.opens ?? "")?.click();
  return true;
}

// What the last click asked for: its command with its arguments, or nothing.
let lastAim = "";

// The later clicks of a double click go where the first one went. When the page was drawn anew
// under the pointer in between (a dialog opened over the button, Save became Edit), they were not
// aimed at what stands there now.
function missedItsAim(event: MouseEvent, target: Element): boolean {
  const control = target.closest<HTMLElement>("[data-on-click], [data-opens]");
  const aim = control ? JSON.stringify([control.dataset.onClick ?? control.dataset.opens, declaredArgs(control)]) : "";
  const missed = event.detail > 1 && aim !== lastAim;
  lastAim = aim;
  return missed;
}

function onClick(event: MouseEvent, send: SendCommand): void {
  if (!(event.target instanceof Element)) return;
  if (missedItsAim(event, event.target)) return;
  if (openDeclaredControl(event.target)) return;
  const element = event.target.closest<HTMLElement>("[data-on-click]");
  if (!element || isDisabled(element)) return;
  // Dialog backdrops close only on clicks that miss the card inside them.
  if (element.hasAttribute("data-self-only") && event.target !== element) return;
  send(element.dataset.onClick ?? "", declaredArgs(element));
}

function valueArgs(field: ValueField): Args {
  const args: Args = { ...declaredArgs(field), value: field.value };
  if (field instanceof HTMLInputElement && field.type === "checkbox") args.checked = field.checked;
  return args;
}

function onValueEvent(event: Event, attribute: "onInput" | "onChange", send: SendCommand): void {
  const field = event.target;
  if (!(field instanceof Element) || !isValueField(field)) return;
  const name = field.dataset[attribute];
  if (name === undefined || isDisabled(field)) return;
  send(name, valueArgs(field), holdsTypedText(field) && field.id !== "" ? field.id : undefined);
}

// Enter in a one-line field that declares data-on-enter sends that command with the field's
// text. Not while an input method composes: that Enter chooses the characters.
function onEnter(event: KeyboardEvent, send: SendCommand): void {
  if (event.key !== "Enter" || event.isComposing || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
  const field = event.target;
  if (!(field instanceof HTMLInputElement)) return;
  const name = field.dataset.onEnter;
  if (name === undefined || isDisabled(field)) return;
  event.preventDefault();
  send(name, valueArgs(field), field.id !== "" ? field.id : undefined);
}

// The file is only announced here, by number, name and size; the app asks for its text later.
function onFileChosen(event: Event, send: SendCommand, files: HeldFile): void {
  const field = event.target;
  if (!(field instanceof HTMLInputElement) || field.type !== "file") return;
  const name = field.dataset.onFile;
  if (name === undefined || isDisabled(field)) return;
  const file = field.files?.[0];
  if (!file) return;
  send(name, { ...declaredArgs(field), file: files.hold(file), name: file.name, size: file.size });
  // Cleared so that choosing the same file again still fires a change.
  field.value = "";
}

export function listenForEvents(send: SendCommand, files: HeldFile): void {
  document.addEventListener("click", (event) => onClick(event, send));
  document.addEventListener("input", (event) => onValueEvent(event, "onInput", send));
  document.addEventListener("keydown", (event) => onEnter(event, send));
  document.addEventListener("change", (event) => {
    onValueEvent(event, "onChange", send);
    onFileChosen(event, send, files);
  });
}
