// How the page puts alerts and confirmations to the user. A browser shows its own boxes, whose
// buttons it names itself; the desktop program shows dialogs with the buttons the app names.
export interface Dialogs {
  alert(text: string, dismiss: string): void;
  // Resolves to true only when the user chose the accepting button.
  confirm(text: string, accept: string, cancel: string): Promise<boolean>;
}

export const browserDialogs: Dialogs = {
  alert: (text) => window.alert(text),
  confirm: (text) => Promise.resolve(window.confirm(text)),
};
