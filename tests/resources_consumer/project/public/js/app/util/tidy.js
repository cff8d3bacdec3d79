export const tidy = (s) => s.trim();
