// A modal message box over the stage: a title, a text and one button. The
// promise settles when the child closes it, so a judgement waits for it as
// the desktop's message box makes the judging wait.
export function messageBox(host: HTMLElement, text: string, title: string, ok: string): Promise<void> {
  return new Promise((resolve) => {
    const dialog = document.createElement("dialog");
    dialog.className = "message";
    dialog.dataset.name = "message";
    const head = document.createElement("div");
    head.className = "title";
    head.dataset.name = "message.title";
    head.textContent = title;
    const body = document.createElement("p");
    body.dataset.name = "message.text";
    body.textContent = text;
    const button = document.createElement("button");
    button.dataset.name = "message.ok";
    button.textContent = ok;
    button.addEventListener("click", () => dialog.close());
    dialog.addEventListener("close", () => {
      dialog.remove();
      resolve();
    });
    dialog.append(head, body, button);
    host.appendChild(dialog);
    dialog.showModal();
    button.focus();
  });
}

// Modal dialogs open: while there are any, the window under them takes no
// keys. A dialog beside the drill (the multiples window) does not count.
export function openDialogs(): number {
  return [...document.querySelectorAll("dialog[open]")].filter((d) => d.matches(":modal")).length;
}
