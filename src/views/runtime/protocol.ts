// The messages exchanged with the app. The runtime treats command names as opaque text.

export interface Patch {
  region: string;
  html: string;
}

export type Effect =
  | { kind: "alert"; text: string }
  | { kind: "confirm"; id: number; text: string }
  | { kind: "copy"; id: number; text: string }
  | { kind: "readFile"; id: number; file: number }
  | { kind: "reveal"; target: string }
  | { kind: "document"; lang: string; title: string };

export interface AppMessage {
  patches: Patch[];
  effects: Effect[];
}

export type JsonValue = null | boolean | number | string | JsonValue[] | { [key: string]: JsonValue };
export type Args = { [key: string]: JsonValue };

export type PageMessage =
  | { type: "ready" }
  | { type: "command"; name: string; args: Args }
  | { type: "answer"; id: number; value: boolean | string }
  | { type: "answer"; id: number; error: string };

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function isPatch(value: unknown): value is Patch {
  return isObject(value) && typeof value.region === "string" && typeof value.html === "string";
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
  const effects = Array.isArray(parsed.effects) ? parsed.effects.filter(isEffect) : [];
  return { patches, effects };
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
