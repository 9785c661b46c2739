// The core's WebAssembly module as the shell sees it: its types (the facade's
// contract) and the one call that loads it. The module is fetched beside the
// page, so the bundle never inlines it.
import createBunsuCore from "bunsu-core-module";
import type { BunsuCore } from "bunsu-core-module";

export type * from "bunsu-core-module";

export function loadCore(): Promise<BunsuCore> {
  return createBunsuCore({ locateFile: (path: string) => new URL(path, document.baseURI).href });
}
