// The two shipped sounds through Web Audio. Browsers start audio only after
// a gesture, so the context is made on the first tap or key; a sound asked
// for before that is dropped, as a missing sound file is on the desktop.
// Every request is also noted in a trace the end-to-end tests read.

export type SoundName = "seikai" | "matigai" | "beep";

declare global {
  interface Window { bunsuTrace?: { sounds: SoundName[] }; bunsuTiming?: number[] }
}

export class Sounds {
  private context: AudioContext | null = null;
  private buffers = new Map<SoundName, AudioBuffer>();
  private playing: AudioBufferSourceNode | null = null;
  silent = false;

  constructor() {
    window.bunsuTrace = { sounds: [] };
    const wake = () => {
      this.wake();
      window.removeEventListener("pointerdown", wake, true);
      window.removeEventListener("keydown", wake, true);
    };
    window.addEventListener("pointerdown", wake, true);
    window.addEventListener("keydown", wake, true);
  }

  private wake(): void {
    if (this.context || typeof AudioContext === "undefined") return;
    try {
      this.context = new AudioContext();
    } catch {
      return;
    }
    for (const name of ["seikai", "matigai"] as const) void this.load(name);
  }

  private async load(name: SoundName): Promise<void> {
    try {
      const bytes = await (await fetch(`${name}.wav`)).arrayBuffer();
      this.buffers.set(name, await this.context!.decodeAudioData(bytes));
    } catch {
      // A sound that cannot be read is left out; the drill goes on.
    }
  }

  // Starting a sound replaces one still playing.
  play(name: SoundName): void {
    if (this.silent && name !== "beep") return;
    window.bunsuTrace?.sounds.push(name);
    const buffer = this.buffers.get(name);
    if (!this.context || !buffer) return;
    try {
      this.playing?.stop();
    } catch {
      // already ended
    }
    const source = this.context.createBufferSource();
    source.buffer = buffer;
    source.connect(this.context.destination);
    source.start();
    this.playing = source;
  }
}
