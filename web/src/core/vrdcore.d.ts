// Types for the Emscripten-generated loader of the WebAssembly core.
declare module "@vrdcore/vrdcore.mjs" {
  const createVrdCore: (options: Record<string, unknown>) => Promise<unknown>;
  export default createVrdCore;
}
declare module "@vrdcore/vrdcore.wasm?url" {
  const url: string;
  export default url;
}
