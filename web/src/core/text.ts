// Typed wrappers for the core's text operations.
import { call, callValue, type Answer } from "./core";

export interface CoreVersion {
  product: string;
  version: string;
  unicode: string;
}

export const version = (): CoreVersion => callValue<CoreVersion>("api.version", []);
export const normalize = (text: string, form: "NFC" | "NFD" = "NFC"): string =>
  callValue<string>("text.normalize", [text, form]);
export const compare = (a: string, b: string): -1 | 0 | 1 => callValue<-1 | 0 | 1>("text.compare", [a, b]);
export const fold = (text: string): string => callValue<string>("text.fold", [text]);
export const stringify = (value: unknown, indent = 0): Answer<string> => call<string>("text.stringify", [value, indent]);
export const formatNumber = (x: number, fixedDigits: number | null = null): string =>
  callValue<string>("text.formatNumber", [x, fixedDigits]);
