// The SQLite package ships no types; the record's thread uses only this.
declare module "@sqlite.org/sqlite-wasm" {
  const init: (options?: { print?: (s: string) => void; printErr?: (s: string) => void }) => Promise<unknown>;
  export default init;
}
