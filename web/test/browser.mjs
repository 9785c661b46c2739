// Starts a WebDriver session in Chromium or WebKitGTK, headless, with a fresh
// profile; the end-to-end tests and the screenshots use it.
import { Builder } from "selenium-webdriver";
import chrome from "selenium-webdriver/chrome.js";
import { mkdtempSync, rmSync } from "node:fs";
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
  if (engine === "chromium") {
    const options = new chrome.Options();
    options.setChromeBinaryPath(process.env.CHROMIUM ?? which("chromium"));
    options.addArguments("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      `--user-data-dir=${profile}`, `--window-size=${width},${height}`, "--autoplay-policy=no-user-gesture-required");
    if (process.getuid?.() === 0) options.addArguments("--no-sandbox");
    const service = new chrome.ServiceBuilder(which("chromedriver"));
    driver = await new Builder().forBrowser("chrome").setChromeOptions(options).setChromeService(service).build();
  } else {
    throw new Error(`unknown engine ${engine}`);
  }
  await setViewport(driver, width, height);
  return { driver, async quit() { await driver.quit(); rmSync(profile, { recursive: true, force: true }); } };
}

// Makes the page's inner size what is asked for (the window has chrome around it).
export async function setViewport(driver, width, height) {
  const win = driver.manage().window();
  await win.setRect({ width, height });
  const [iw, ih] = await driver.executeScript("return [innerWidth, innerHeight]");
  if (iw !== width || ih !== height) await win.setRect({ width: width + (width - iw), height: height + (height - ih) });
}
