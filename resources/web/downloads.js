// A download that this recorder does not have says so, in place of leading to an empty page.
for (const card of document.querySelectorAll("[data-missing]")) {
  fetch(card.href, { method: "HEAD" }).then(answer => {
    if (answer.ok) return;
    card.removeAttribute("href");
    card.querySelector("p").textContent = card.dataset.missing;
  });
}
