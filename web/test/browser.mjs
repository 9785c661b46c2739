// Starts a WebDriver session in Chromium or WebKitGTK, headless, with a fresh
// profile; the end-to-end tests and the screenshots use it.
import { Builder, error } from "selenium-webdriver";
import chrome from "selenium-webdriver/chrome.js";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { execFileSync } from "node:child_process";

function which(name) {
  try {
    return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
  } catch {
    return "";
  }
}

export function available(engine) {
  if (engine === "chromium") return !!(process.env.CHROMIUM ?? which("chromium")) && !!which("chromedriver");
  return !!which("WebKitWebDriver");
}

export async function startBrowser(engine, { width = 1366, height = 768 } = {}) {
  const profile = mkdtempSync(join(tmpdir(), "bunsu-web-"));
  let driver;
  let downloads = null;
  if (engine === "chromium") {
    const options = new chrome.Options();
    options.setChromeBinaryPath(process.env.CHROMIUM ?? which("chromium"));
    options.addArguments("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      `--user-data-dir=${profile}`, `--window-size=${width},${height}`, "--autoplay-policy=no-user-gesture-required");
    if (process.getuid?.() === 0) options.addArguments("--no-sandbox");
    downloads = join(profile, "downloads");
    options.setUserPreferences({ "download.default_directory": downloads, "download.prompt_for_download": false });
    const service = new chrome.ServiceBuilder(which("chromedriver"));
    driver = await new Builder().forBrowser("chrome").setChromeOptions(options).setChromeService(service).build();
  } else if (engine === "webkit") {
    driver = await startWebKit(width, height);
  } else {
    throw new Error(`unknown engine ${engine}`);
  }
  await setViewport(driver, width, height);
  return { driver, downloads, async quit() { await driver.quit(); rmSync(profile, { recursive: true, force: true }); } };
}

// WebKitGTK's driver starts MiniBrowser in automation mode; it needs an X
// display (test.sh gives it Xvfb). Its own port is picked here.
async function startWebKit(width, height) {
  const { spawn } = await import("node:child_process");
  const { createServer } = await import("node:net");
  const port = await new Promise((done) => {
    const s = createServer().listen(0, "127.0.0.1", () => {
      const p = s.address().port;
      s.close(() => done(p));
    });
  });
  // The browser takes its language from the environment; the children's is Japanese.
  const log = process.env.BUNSU_WEBDRIVER_LOG ? (await import("node:fs")).openSync(process.env.BUNSU_WEBDRIVER_LOG, "a") : "ignore";
  const server = spawn(which("WebKitWebDriver"), [`--port=${port}`], {
    stdio: ["ignore", log, log], env: { ...process.env, LANG: "ja_JP.UTF-8", LANGUAGE: "ja" },
  });
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 50; i++) {
    try {
      await fetch(`${url}/status`);
      break;
    } catch {
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  const binary = process.env.BUNSU_MINIBROWSER ?? findMiniBrowser();
  const driver = await new Builder()
    .usingServer(url)
    .withCapabilities({
      browserName: "MiniBrowser",
      "webkitgtk:browserOptions": { binary, args: ["--automation", `--geometry=${width}x${height}`] },
    })
    .build();
  // WebKitGTK's driver now and then answers an input or lookup with an error
  // that carries no message at all, the page untouched (seen about once in
  // four whole runs, on different commands, never at will). Such a command is
  // sent once more; any other error, and a second refusal, stand.
  const execute = driver.execute.bind(driver);
  driver.execute = async (command) => {
    try {
      return await execute(command);
    } catch (e) {
      if (!retried.has(command.getName()) || !(e instanceof error.WebDriverError) || e.name !== "WebDriverError" || e.message) throw e;
      console.error(`# WebKitGTK's driver refused ${command.getName()} without a message; sent once more`);
      await new Promise((r) => setTimeout(r, 200));
      return execute(command);
    }
  };
  const quit = driver.quit.bind(driver);
  driver.quit = async () => {
    try {
      await quit();
    } finally {
      server.kill();
    }
  };
  return driver;
}

const retried = new Set(["actions", "clickElement", "sendKeysToElement", "findElement", "findElements", "findChildElement", "findChildElements"]);

function findMiniBrowser() {
  for (const dir of ["/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib"]) {
    for (const api of ["webkit2gtk-4.1", "webkit2gtk-4.0", "webkitgtk-6.0"]) {
      const candidate = `${dir}/${api}/MiniBrowser`;
      if (existsSync(candidate)) return candidate;
    }
  }
  return "MiniBrowser";
}

// Makes the page's inner size what is asked for (the window has chrome around it).
export async function setViewport(driver, width, height) {
  const win = driver.manage().window();
  await win.setRect({ width, height });
  const [iw, ih] = await driver.executeScript("return [innerWidth, innerHeight]");
  if (iw !== width || ih !== height) await win.setRect({ width: width + (width - iw), height: height + (height - ih) });
}
