// The share link: "#src=" and the source's UTF-8 bytes in base64url without padding, then
// "&at=LINE:COLUMN", the cursor's line and byte column (both from 1, as the messages count them).

export function encodeSource(source) {
  const bytes = new TextEncoder().encode(source);
  let binary = '';
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

export const fragmentFor = (source, at) =>
  `#src=${encodeSource(source)}${at ? `&at=${at.line}:${at.column}` : ''}`;

// What a fragment holds: { source, at, problem }. No fragment: all null. A fragment the page did
// not write, or whose source cannot be read, has a `problem` saying why; a cursor place that cannot
// be read is left out. Padding is accepted; bytes that are not UTF-8 become U+FFFD.
export function readFragment(fragment) {
  const none = { source: null, at: null, problem: null };
  const text = fragment.replace(/^#/, '');
  if (text === '') return none;
  const fields = new Map(text.split('&').map((field) => {
    const equals = field.indexOf('=');
    return equals < 0 ? [field, null] : [field.slice(0, equals), field.slice(equals + 1)];
  }));
  const encoded = fields.get('src');
  if (encoded === undefined || encoded === null)
    return { ...none, problem: `it has no "src=" part, only "#${text.slice(0, 40)}"` };
  if (!/^[A-Za-z0-9_-]*={0,2}$/.test(encoded))
    return { ...none, problem: 'the text after "src=" has characters that base64url does not use (it takes letters, digits, "-" and "_")' };
  let binary;
  try {
    binary = atob(encoded.replace(/-/g, '+').replace(/_/g, '/'));
  } catch {
    return { ...none, problem: 'the text after "src=" is cut short: its last group of four characters holds only one' };
  }
  const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
  const source = new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes);
  const place = /^(\d+):(\d+)$/.exec(fields.get('at') ?? '');
  const at = place && Number(place[1]) > 0 && Number(place[2]) > 0
    ? { line: Number(place[1]), column: Number(place[2]) } : null;
  return { source, at, problem: null };
}
