// The file the user chose last, kept until the app asks for it: an import is confirmed before
// the file is read. Choosing another file lets the earlier one go.
export class HeldFile {
  private number = 0;
  private file: File | null = null;

  // The number the app names the file by.
  hold(file: File): number {
    this.file = file;
    return ++this.number;
  }

  // The file, let go of here either way; null when it is no longer held.
  take(number: number): File | null {
    const file = number === this.number ? this.file : null;
    this.file = null;
    return file;
  }
}
