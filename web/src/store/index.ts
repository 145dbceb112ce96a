// The record store's public face for pages: getStore, the store class, its errors and types.
export * from "./store";
