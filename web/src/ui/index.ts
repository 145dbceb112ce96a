// The component kit every page uses; importing it also brings the tokens, the literacy font and the kit's styles.
import "./font.css";
import "./tokens.css";
import "./ui.css";

export { Button, IconButton, Field, TextInput, CommitInput, CommitTextArea, NumberInput, DateInput, Select, Checkbox, CheckboxGroup, RadioGroup, useFieldProps } from "./controls";
export type { IconType, FieldProps, ChoiceOption } from "./controls";
export { Notice, Badge, Spinner, ProgressBar, EmptyState, toast, ToastRegion } from "./feedback";
export type { Tone } from "./feedback";
export { PageHeader, Card, Toolbar, Tabs, tabKeys } from "./layout";
export type { TabItem } from "./layout";
export { Table } from "./Table";
export type { Column, TableProps } from "./Table";
export { ConfirmDialog } from "./ConfirmDialog";
export type { ConfirmDialogProps } from "./ConfirmDialog";
