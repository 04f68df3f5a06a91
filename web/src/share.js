// The share link: "#src=" followed by the source's UTF-8 bytes in base64url, without padding.
const PREFIX = '#src=';

export function encodeSource(source) {
  const bytes = new TextEncoder().encode(source);
  let binary = '';
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// The source a fragment carries, or null when it carries none or is not base64url. Padding is
// accepted; bytes that are not UTF-8 become U+FFFD.
export function decodeSource(fragment) {
  if (!fragment.startsWith(PREFIX)) return null;
  const text = fragment.slice(PREFIX.length);
  if (!/^[A-Za-z0-9_-]*={0,2}$/.test(text)) return null;
  let binary;
  try {
    binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  } catch {
    return null;
  }
  const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
  return new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes);
}

export const fragmentFor = (source) => PREFIX + encodeSource(source);
