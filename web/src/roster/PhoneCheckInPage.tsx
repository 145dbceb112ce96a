// The phone check-in page: the same sheet and rules as the laptop page, laid out for a narrow screen.
import { CheckIn } from "./CheckIn";
import "./phone.css";

export default function PhoneCheckInPage() {
  return <CheckIn phone />;
}
