// Saving a file from a page: the one download operation, with listeners told of every CSV export
// (the frame registers the activity-log sink at boot).

/** What a CSV export page reports about one export (all its files), for the activity log. */
export interface CsvExportEvent {
  at: string;
  by_seat: string | null;
  by_roles: string[];
  include_names: boolean;
  range: { from: string | null; to: string | null };
  files: { name: string; rows: number }[];
}

export interface DownloadEvent {
  filename: string;
  mime: string;
  bytes: number;
  /** Present on the download that completes a CSV export. */
  csvExport?: CsvExportEvent;
}

type Listener = (e: DownloadEvent) => void | Promise<void>;
const listeners = new Set<Listener>();

/** Registers a listener for CSV downloads; returns the function that removes it. */
export function onCsvDownload(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function downloadFile(
  filename: string,
  data: BlobPart,
  mime: string,
  options: { csvExport?: CsvExportEvent } = {},
): void {
  const blob = data instanceof Blob ? data : new Blob([data], { type: mime });
  const url = URL.createObjectURL(blob);
  const a = document.createElement("a");
  a.href = url;
  a.download = filename;
  a.rel = "noopener";
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
  if (options.csvExport || mime.startsWith("text/csv") || filename.toLowerCase().endsWith(".csv")) {
    const event: DownloadEvent = { filename, mime, bytes: blob.size, ...options };
    for (const l of listeners) {
      try {
        void Promise.resolve(l(event)).catch((e: unknown) => console.warn("CSV download listener failed", e));
      } catch (e) {
        console.warn("CSV download listener failed", e);
      }
    }
  }
}
