import { tidy } from "./util/tidy.js";
console.log(tidy("a\\b"));
