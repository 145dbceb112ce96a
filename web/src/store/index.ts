// The record store's public face for pages: getStore, the store class, its errors and types. The device,
// teacher, unlock and activity-log operations are loaded with it so every page sees the whole store.
import "./security";
import "./audit";

export * from "./store";
