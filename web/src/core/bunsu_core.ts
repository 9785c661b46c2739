// The core's WebAssembly module as the shell sees it: its types (the facade's
// contract) and the one call that loads it. The module is fetched beside the
// page, so the bundle never inlines it.
import type { BunsuCore } from "bunsu-core-module";

export type * from "bunsu-core-module";

// The module's script comes apart from the shell's, so that the menu's first
// drawing does not wait for it.
export async function loadCore(): Promise<BunsuCore> {
  const { default: createBunsuCore } = await import("bunsu-core-module");
  return createBunsuCore({ locateFile: (path: string) => new URL(path, document.baseURI).href });
}
