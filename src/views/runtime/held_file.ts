// The file the user chose last, kept until the app asks for its text: an import is confirmed
// before the file is read. Choosing another file lets the earlier one go.
export class HeldFile {
  private number = 0;
  private file: File | null = null;

  // The number the app names the file by.
  hold(file: File): number {
    this.file = file;
    return ++this.number;
  }

  // The file's text; it is let go either way.
  async read(number: number): Promise<string> {
    const file = number === this.number ? this.file : null;
    this.file = null;
    if (!file) throw new Error("");
    return file.text();
  }
}
