// The messages exchanged with the app. The runtime treats command names as opaque text.

// `replaced` names the fields whose text the app replaced; the page keeps the text of any other
// field the user typed in, which the app may not have seen all of yet.
export interface Patch {
  region: string;
  html: string;
  replaced?: string[];
}

export type Effect =
  | { kind: "alert"; text: string; dismiss: string }
  | { kind: "confirm"; id: number; text: string; accept: string; cancel: string }
  | { kind: "copy"; id: number; text: string }
  | { kind: "readFile"; id: number; file: number }
  | { kind: "reveal"; target: string }
  | { kind: "document"; lang: string; title: string };

// Operations on one keyed list, applied in order: removals, forgotten markup, then puts. A put
// carries the row's markup when it is new or drawn differently, and `before` (the key it now
// stands before, null for the end) when it is new or moved. A row far from the visible part that
// is drawn differently is forgotten instead: its markup is dropped and asked for again when the
// row comes near.
export interface RowPut {
  key: string;
  html?: string;
  before?: string | null;
}

export interface RowOperations {
  list: string;
  remove: string[];
  forget?: string[];
  put: RowPut[];
}

export interface AppMessage {
  patches: Patch[];
  rows: RowOperations[];
  flags: Record<string, boolean> | null;
  effects: Effect[];
}

export type JsonValue = null | boolean | number | string | JsonValue[] | { [key: string]: JsonValue };
export type Args = { [key: string]: JsonValue };

export type PageMessage =
  | { type: "ready" }
  | { type: "command"; name: string; args: Args; source?: string; seen?: number }
  | { type: "rows"; list: string; keys: string[]; near: [number, number] }
  | { type: "answer"; id: number; value: boolean }
  | { type: "answer"; id: number; error: string };

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function isPatch(value: unknown): value is Patch {
  return (
    isObject(value) &&
    typeof value.region === "string" &&
    typeof value.html === "string" &&
    (value.replaced === undefined ||
      (Array.isArray(value.replaced) && value.replaced.every((id) => typeof id === "string")))
  );
}

function isRowPut(value: unknown): value is RowPut {
  return (
    isObject(value) &&
    typeof value.key === "string" &&
    (value.html === undefined || typeof value.html === "string") &&
    (value.before === undefined || value.before === null || typeof value.before === "string")
  );
}

function isKeyList(value: unknown): value is string[] {
  return Array.isArray(value) && value.every((key) => typeof key === "string");
}

function isRowOperations(value: unknown): value is RowOperations {
  return (
    isObject(value) &&
    typeof value.list === "string" &&
    isKeyList(value.remove) &&
    (value.forget === undefined || isKeyList(value.forget)) &&
    Array.isArray(value.put) &&
    value.put.every(isRowPut)
  );
}

function readFlags(value: unknown): Record<string, boolean> | null {
  if (!isObject(value)) return null;
  const flags: Record<string, boolean> = {};
  for (const [name, on] of Object.entries(value)) if (typeof on === "boolean") flags[name] = on;
  return flags;
}

function isEffect(value: unknown): value is Effect {
  return isObject(value) && typeof value.kind === "string";
}

// Anything malformed is dropped piece by piece rather than failing the whole message.
export function readAppMessage(text: string): AppMessage | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isObject(parsed)) return null;
  const patches = Array.isArray(parsed.patches) ? parsed.patches.filter(isPatch) : [];
  const rows = Array.isArray(parsed.rows) ? parsed.rows.filter(isRowOperations) : [];
  const effects = Array.isArray(parsed.effects) ? parsed.effects.filter(isEffect) : [];
  return { patches, rows, flags: readFlags(parsed.flags), effects };
}

// data-args holds a JSON object; anything else counts as no arguments.
export function readArgs(text: string | undefined): Args {
  if (text === undefined) return {};
  try {
    const parsed: unknown = JSON.parse(text);
    return isObject(parsed) ? (parsed as Args) : {};
  } catch {
    return {};
  }
}
