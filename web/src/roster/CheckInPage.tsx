// The laptop check-in page for one session (?session=<id>, else the current session).
import { CheckIn } from "./CheckIn";

export default function CheckInPage() {
  return <CheckIn />;
}
