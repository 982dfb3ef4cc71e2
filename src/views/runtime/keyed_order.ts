// The order of a keyed list as a doubly linked list, so that putting a row before another costs
// the same at any length; read as an array only when it changed.
interface Link {
  previous: string | null;
  next: string | null;
}

export class KeyedOrder {
  private readonly links = new Map<string, Link>();
  private first: string | null = null;
  private last: string | null = null;
  private array: string[] | null = [];

  get size(): number {
    return this.links.size;
  }

  has(key: string): boolean {
    return this.links.has(key);
  }

  remove(key: string): void {
    const link = this.links.get(key);
    if (!link) return;
    if (link.previous === null) this.first = link.next;
    else this.links.get(link.previous)!.next = link.next;
    if (link.next === null) this.last = link.previous;
    else this.links.get(link.next)!.previous = link.previous;
    this.links.delete(key);
    this.array = null;
  }

  // Puts `key` right before `before`, or at the end when `before` is null or not in the list.
  insertBefore(key: string, before: string | null): void {
    this.remove(key);
    const next = before !== null && this.links.has(before) ? before : null;
    const previous = next === null ? this.last : this.links.get(next)!.previous;
    this.links.set(key, { previous, next });
    if (previous === null) this.first = key;
    else this.links.get(previous)!.next = key;
    if (next === null) this.last = key;
    else this.links.get(next)!.previous = key;
    this.array = null;
  }

  keys(): readonly string[] {
    if (this.array) return this.array;
    const keys: string[] = [];
    for (let key = this.first; key !== null; key = this.links.get(key)!.next) keys.push(key);
    this.array = keys;
    return keys;
  }
}
