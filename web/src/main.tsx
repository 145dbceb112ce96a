// The application's one page: loads the core, then shows the program's name and version read through it.
import { render } from "preact";
import { loadCore } from "./core/core";
import { version } from "./core/text";

function App({ name, ver }: { name: string; ver: string }) {
  return (
    <main>
      <h1>{name}</h1>
      <p>
        Version <span data-testid="version">{ver}</span>
      </p>
    </main>
  );
}

async function boot() {
  const root = document.getElementById("app")!;
  try {
    await loadCore();
    const v = version();
    render(<App name={v.product} ver={v.version} />, root);
  } catch (e) {
    root.textContent = `The program could not start: ${e instanceof Error ? e.message : String(e)}`;
  }
}

void boot();
