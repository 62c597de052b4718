# A compound file whose header sets the mini-stream cutoff to 0xFFFFFFFF and whose only
# stream, "Workbook", holds a BOF record followed by empty CONTINUE records: a reader that
# trusts the cutoff reads every record header through a 64-byte mini sector.
# Usage: make_mini_cutoff_workbook.py BYTES OUT
import struct, sys
want = int(sys.argv[1]); out = sys.argv[2]
bof = struct.pack('<HH', 0x0809, 16) + struct.pack('<HHHHII', 0x0600, 0x0005, 0x1234, 1997, 0, 0x0006)
body = bof + struct.pack('<HH', 0x003C, 0) * ((want - len(bof)) // 4)
stream = body
N = (len(stream) + 63) // 64
SS = 512
ENDC, FREE, FATS, NOSTREAM = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
R = (N * 64 + SS - 1) // SS
M = (N * 4 + SS - 1) // SS
F = 1
while F * 128 < F + 1 + M + R: F += 1
assert F <= 109
T = F + 1 + M + R
DIR, MF0, R0 = F, F + 1, F + 1 + M
fat = [FREE] * (F * 128)
for i in range(F): fat[i] = FATS
fat[DIR] = ENDC
for i in range(M): fat[MF0 + i] = MF0 + i + 1 if i < M - 1 else ENDC
for i in range(R): fat[R0 + i] = R0 + i + 1 if i < R - 1 else ENDC
minifat = [FREE] * (M * 128)
for i in range(N): minifat[i] = i + 1 if i < N - 1 else ENDC
hdr = bytes.fromhex('d0cf11e0a1b11ae1') + b'\0' * 16 + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + b'\0' * 6
hdr += struct.pack('<IIIIIIIII', 0, F, DIR, 0, 0xFFFFFFFF, MF0, M, ENDC, 0)
hdr += struct.pack('<109I', *([i for i in range(F)] + [FREE] * (109 - F)))
def dirent(name, typ, left, right, child, start, size):
    n = name.encode('utf-16-le') + b'\0\0'
    return n + b'\0' * (64 - len(n)) + struct.pack('<HBBIII', len(n), typ, 1, left, right, child) + b'\0' * 36 + struct.pack('<III', start, size, 0)
d = dirent('Root Entry', 5, NOSTREAM, NOSTREAM, 1, R0, N * 64) + dirent('Workbook', 2, NOSTREAM, NOSTREAM, NOSTREAM, 0, len(stream))
data = hdr + struct.pack('<%dI' % len(fat), *fat) + d.ljust(SS, b'\0') + struct.pack('<%dI' % len(minifat), *minifat)
data += stream.ljust(R * SS, b'\0')
open(out, 'wb').write(data)
print(out, len(data), 'bytes;', N, 'mini sectors,', (len(stream) - 20) // 4, 'CONTINUE records')
