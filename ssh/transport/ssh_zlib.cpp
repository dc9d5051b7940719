// Deflate compressor (fixed Huffman codes only, with a hash-chain match
// finder and one-step lazy matching) and a full deflate decompressor, both
// running as one endless zlib stream per SSH connection direction.
#include "transport/ssh_zlib.h"

#include "util/misc.h"

#include <cstdint>
#include <cstring>

namespace {

// Has to stay a power of two, since positions wrap by masking with WINSIZE - 1, and no larger than
// 32768, since slot numbers are kept in int16_t with -1 for none. It is also the longest distance
// in distcodes.
constexpr int WINSIZE = 32768;
constexpr int HASHMAX = 2039;
constexpr int MAXMATCH = 32;  // candidates examined per position

// ---------------------------------------------------------------- tables

struct CodeRange {
    // One row ties a deflate symbol to the run of values it covers; the extra bits carry the
    // offset from min. The compressor searches the rows by value, the decompressor indexes them by
    // symbol.
    int code, extrabits, min, max;
};

// Rows must stay sorted and without gaps, because find_range bisects them and the decompressor
// reads row sym - 257. Length 258 has its own symbol 285, so the compressor's range for 284 ends
// at 257.
const CodeRange lencodes[] = {
    {257, 0, 3, 3},     {258, 0, 4, 4},     {259, 0, 5, 5},     {260, 0, 6, 6},     {261, 0, 7, 7},
    {262, 0, 8, 8},     {263, 0, 9, 9},     {264, 0, 10, 10},   {265, 1, 11, 12},   {266, 1, 13, 14},
    {267, 1, 15, 16},   {268, 1, 17, 18},   {269, 2, 19, 22},   {270, 2, 23, 26},   {271, 2, 27, 30},
    {272, 2, 31, 34},   {273, 3, 35, 42},   {274, 3, 43, 50},   {275, 3, 51, 58},   {276, 3, 59, 66},
    {277, 4, 67, 82},   {278, 4, 83, 98},   {279, 4, 99, 114},  {280, 4, 115, 130}, {281, 5, 131, 162},
    {282, 5, 163, 194}, {283, 5, 195, 226}, {284, 5, 227, 257}, {285, 0, 258, 258},
};

// The row number equals the symbol, which the decompressor relies on. Distance 100 falls in row 13
// and is sent as symbol 13 with the 5 extra bits holding 100 - 97 = 3.
const CodeRange distcodes[] = {
    {0, 0, 1, 1},          {1, 0, 2, 2},          {2, 0, 3, 3},          {3, 0, 4, 4},
    {4, 1, 5, 6},          {5, 1, 7, 8},          {6, 2, 9, 12},         {7, 2, 13, 16},
    {8, 3, 17, 24},        {9, 3, 25, 32},        {10, 4, 33, 48},       {11, 4, 49, 64},
    {12, 5, 65, 96},       {13, 5, 97, 128},      {14, 6, 129, 192},     {15, 6, 193, 256},
    {16, 7, 257, 384},     {17, 7, 385, 512},     {18, 8, 513, 768},     {19, 8, 769, 1024},
    {20, 9, 1025, 1536},   {21, 9, 1537, 2048},   {22, 10, 2049, 3072},  {23, 10, 3073, 4096},
    {24, 11, 4097, 6144},  {25, 11, 6145, 8192},  {26, 12, 8193, 12288}, {27, 12, 12289, 16384},
    {28, 13, 16385, 24576}, {29, 13, 24577, 32768},
};

// Huffman codes go out most significant bit first while put_bits sends the lowest bit first, so
// codes are turned round beforehand. For example, 00110000 in 8 bits becomes 00001100. Extra bits
// and stored lengths are sent unreversed.
unsigned reverse_bits(unsigned v, int n) {
    unsigned r = 0;
    for (int i = 0; i < n; i++) {
        r = (r << 1) | (v & 1);
        v >>= 1;
    }
    return r;
}

// ---------------------------------------------------------------- compressor

struct Link {
    int16_t next;  // older neighbour in the hash chain
    int16_t prev;  // newer neighbour
    // The chain this slot is in, or -1 while the slot has never been filled.
    int16_t hash;
};

struct CompressCtx {
    // match finder
    Link links[WINSIZE];
    unsigned char window[WINSIZE];
    // The next slot to be written, which is also the oldest byte once the window has filled.
    int winpos;
    int16_t heads[HASHMAX];
    // Bytes already sent but not yet in the window, as a hash needs the two bytes after them,
    // which come with the next call.
    unsigned char pending[2];
    int npending;
    // bit writer
    unsigned char* out;
    int outlen, outsize;
    // The low noutbits bits wait here for a whole byte. They survive from one packet to the next,
    // since the stream does not end on byte boundaries.
    uint32_t outbits;
    int noutbits;
    bool firstblock;
    // Applies to one block only: zlib_disable_compression sets it and the next zlib_compress_block
    // clears it.
    bool disabled;
};

// The result is below HASHMAX and indexes heads. For "abc" the sum is 24929 + 25774 + 26631 =
// 77334, which gives 1891. Different triples can collide, so find_match compares the bytes as
// well.
int lz_hash(const unsigned char* d) {
    return (d[0] * 257 + d[1] * 263 + d[2] * 269) % HASHMAX;
}

// Adds one byte at the head of its hash chain, so chains run from newest to oldest. The slot being
// reused is the tail of its old chain, hence only its newer neighbour, or the head when it stood
// alone, needs repair. That repair must come first, because the links are then overwritten.
void window_insert(CompressCtx* c, unsigned char byte, int hash) {
    int pos = c->winpos;
    Link& l = c->links[pos];
    if (l.hash != -1) {
        // This slot is the oldest one in the window: it leaves its chain.
        if (l.prev != -1)
            c->links[l.prev].next = -1;
        else
            c->heads[l.hash] = -1;
    }
    l.hash = (int16_t)hash;
    l.prev = -1;
    l.next = c->heads[hash];
    if (l.next != -1)
        c->links[l.next].prev = (int16_t)pos;
    c->heads[hash] = (int16_t)pos;
    c->window[pos] = byte;
    c->winpos = (pos + 1) & (WINSIZE - 1);
}

// At most 7 bits are left over from the previous call and callers add no more than 16, so the
// 32-bit buffer cannot overflow. The value must not have bits set above nbits, or they would spill
// into the next field.
void put_bits(CompressCtx* c, uint32_t bits, int nbits) {
    c->outbits |= bits << c->noutbits;
    c->noutbits += nbits;
    while (c->noutbits >= 8) {
        if (c->outlen >= c->outsize) {
            c->outsize = c->outlen + 64;
            c->out = (unsigned char*)safe_realloc(c->out, (size_t)c->outsize);
        }
        c->out[c->outlen++] = (unsigned char)(c->outbits & 0xFF);
        c->outbits >>= 8;
        c->noutbits -= 8;
    }
}

// In a stored block the byte goes out as it is. Otherwise it gets its fixed code: 0 to 143 take 8
// bits from 0x30 up, the rest 9 bits from 0x190 up. Byte 97 has code 0x91 and is written reversed
// as 0x89.
void put_literal(CompressCtx* c, unsigned char byte) {
    if (c->disabled)
        put_bits(c, byte, 8);
    else if (byte <= 143)
        put_bits(c, reverse_bits(0x30 + byte, 8), 8);
    else
        put_bits(c, reverse_bits(0x190 + byte - 144, 9), 9);
}

// Symbols 256 to 279 have 7-bit codes counting from 0, and 280 upwards 8-bit codes from 0xC0.
// Symbol 256, end of block, is thus seven zero bits, which zlib_compress_block writes directly.
void put_length_symbol(CompressCtx* c, int sym) {
    if (sym <= 279)
        put_bits(c, reverse_bits((unsigned)(sym - 256), 7), 7);
    else
        put_bits(c, reverse_bits((unsigned)(0xC0 + sym - 280), 8), 8);
}

// Bisects rows that cover every value between the first min and the last max. The value must lie
// in that span, as then the last row left is the right one without a further test.
const CodeRange* find_range(const CodeRange* table, int n, int value) {
    int lo = 0, hi = n - 1;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (value < table[mid].min)
            hi = mid - 1;
        else if (value > table[mid].max)
            lo = mid + 1;
        else
            return &table[mid];
    }
    return &table[lo];
}

// Sends a match of any length as pieces of 3 to 258 bytes, all with the same distance. A plain cut
// at 258 would leave 1 or 2 bytes over for lengths 259 and 260, so these split into 256 + 3 and
// 257 + 3, while 300 gives 258 + 42.
void put_match(CompressCtx* c, int distance, int len) {
    while (len > 0) {
        // No piece may be shorter than 3.
        int piece = len > 260 ? 258 : len > 258 ? len - 3 : len;
        len -= piece;
        const CodeRange* l = find_range(lencodes, 29, piece);
        put_length_symbol(c, l->code);
        if (l->extrabits)
            put_bits(c, (uint32_t)(piece - l->min), l->extrabits);
        const CodeRange* d = find_range(distcodes, 30, distance);
        put_bits(c, reverse_bits((unsigned)d->code, 5), 5);
        if (d->extrabits)
            put_bits(c, (uint32_t)(distance - d->min), d->extrabits);
    }
}

// Passes over input byte i: into the window when three bytes are available
// from it, else into the pending bytes for the next call.
void pass_byte(CompressCtx* c, const unsigned char* data, int len, int i) {
    if (len - i >= 3)
        window_insert(c, data[i], lz_hash(data + i));
    else
        c->pending[c->npending++] = data[i];
}

// Finds the longest match for data[i..] among the window's candidates.
// Returns the length (0 for none) and the distance.
int find_match(CompressCtx* c, const unsigned char* data, int len, int i, int* distance) {
    int hash = lz_hash(data + i);
    int cand[MAXMATCH];
    int ncand = 0;
    // The walk goes from newest to oldest, so cand is ordered by rising distance. The limit counts
    // candidates whose three bytes were confirmed, not the links visited.
    for (int k = c->heads[hash]; k != -1 && ncand < MAXMATCH; k = c->links[k].next) {
        // Counts back from winpos, the place data[i] will take. This holds because a search needs
        // three bytes from i, and then each earlier byte, pending ones included, is already in the
        // window. With winpos 5 and k 32760 the distance is 13; a result of 0 means the oldest
        // slot, a full window back.
        int dist = (c->winpos - k + WINSIZE) & (WINSIZE - 1);
        if (dist == 0)
            dist = WINSIZE;
        bool ok = true;
        for (int j = 0; j < 3 && ok; j++) {
            // A match may run on into the bytes it is producing. Past the first dist bytes the
            // source is no longer in the window but in data itself: at distance 1, byte j is
            // compared with data[i + j - 1].
            unsigned char b = j < dist ? c->window[(k + j) & (WINSIZE - 1)] : data[i + j - dist];
            ok = b == data[i + j];
        }
        if (ok)
            cand[ncand++] = dist;
    }
    if (ncand == 0)
        return 0;
    int mlen = 3;
    // Lengthens all candidates together and drops those that differ, keeping their order. When
    // none survives, the previous set still stands, so cand[0] is the nearest of the longest
    // matches. The length is bounded only by the input, and put_match splits it.
    while (i + mlen < len) {
        int nsurv = 0;
        for (int n = 0; n < ncand; n++) {
            int dist = cand[n];
            unsigned char b = mlen < dist ? c->window[(c->winpos - dist + mlen) & (WINSIZE - 1)] : data[i + mlen - dist];
            if (b == data[i + mlen])
                cand[nsurv++] = dist;
        }
        if (nsurv == 0)
            break;
        ncand = nsurv;
        mlen++;
    }
    *distance = cand[0];
    return mlen;
}

// Turns the input into literals and matches and enters its bytes in the window. With search off
// only literals come out, but the window is still filled, because the receiver puts stored bytes
// in its window too and later matches may refer to them.
void match_finder(CompressCtx* c, const unsigned char* data, int len, bool search) {
    // Complete the pending bytes of the previous call with this call's data.
    if (c->npending > 0) {
        // Room for two pending bytes and the two new ones that complete their hashes. With "ab"
        // pending and only "c" arriving, "a" enters the window and "b" stays pending, soon joined
        // by "c".
        unsigned char tmp[2 + 2];
        int np = c->npending;
        int avail = np;
        std::memcpy(tmp, c->pending, (size_t)np);
        for (int j = 0; j < 2 && j < len; j++)
            tmp[avail++] = data[j];
        c->npending = 0;
        for (int j = 0; j < np; j++) {
            if (avail - j >= 3)
                window_insert(c, tmp[j], lz_hash(tmp + j));
            else
                c->pending[c->npending++] = tmp[j];
        }
    }
    // Bytes still pending here mean that the whole input is shorter than 3
    // bytes from them, so every byte of this call becomes pending as well
    // (never more than two in all).

    bool deferred = false;
    // The match held back starts at i - 1. Having at least 3 bytes, it leaves input at i, so the
    // loop cannot end while one is still held.
    int deflen = 0, defdist = 0;
    int i = 0;
    while (i < len) {
        int mlen = 0, mdist = 0;
        if (search && len - i >= 3)
            mlen = find_match(c, data, len, i, &mdist);
        int advance;
        if (mlen == 0) {
            if (deferred) {
                put_match(c, defdist, deflen);
                // The first byte of the match was passed over when it was deferred. A match of 5
                // found at 10 is sent when i is 11 and advances 4, to 15.
                advance = deflen - 1;
                deferred = false;
            } else {
                put_literal(c, data[i]);
                advance = 1;
            }
        } else if (deferred) {
            // Replacing the held match costs a literal for its first byte, so the new one must be
            // at least two longer: a held length of 4 stays against 5 and gives way to 6.
            if (mlen > deflen + 1) {
                put_literal(c, data[i - 1]);
                deflen = mlen;
                defdist = mdist;
                advance = 1;
            } else {
                put_match(c, defdist, deflen);
                advance = deflen - 1;
                deferred = false;
            }
        } else {
            deferred = true;
            deflen = mlen;
            defdist = mdist;
            advance = 1;
        }
        // Bytes covered by a match enter the window one by one like literals, so that later
        // searches can start from each of them.
        for (int k = 0; k < advance; k++)
            pass_byte(c, data, len, i++);
    }
}

void start_output(CompressCtx* c) {
    c->out = nullptr;
    c->outlen = c->outsize = 0;
}

}  // namespace

void* zlib_compress_init() {
    CompressCtx* c = (CompressCtx*)safe_malloc(sizeof(CompressCtx));
    // A hash of -1 tells window_insert that the slot is in no chain yet, so the first trip round
    // the window unlinks nothing.
    for (int i = 0; i < WINSIZE; i++)
        c->links[i].next = c->links[i].prev = c->links[i].hash = -1;
    std::memset(c->window, 0, sizeof c->window);
    c->winpos = 0;
    for (int i = 0; i < HASHMAX; i++)
        c->heads[i] = -1;
    c->npending = 0;
    c->out = nullptr;
    c->outlen = c->outsize = 0;
    c->outbits = 0;
    c->noutbits = 0;
    c->firstblock = true;
    c->disabled = false;
    return c;
}

void zlib_compress_cleanup(void* ctx) {
    CompressCtx* c = (CompressCtx*)ctx;
    if (!c)
        return;
    // Has to come before the memset, which wipes the pointer.
    safe_free(c->out);
    std::memset(c, 0, sizeof *c);
    safe_free(c);
}

int zlib_disable_compression(void* ctx) {
    CompressCtx* c = (CompressCtx*)ctx;
    c->disabled = true;
    // On a stream not yet begun the overhead is fixed: 2 bytes of stream header, 1 for the padded
    // block header and 4 for the length and its complement.
    if (c->firstblock)
        return 7;
    return (c->noutbits + 10) / 8 + 4;
}

// Writes one packet's data as a section of the endless stream. Both branches finish with the
// header of a new fixed block, so every call but the first starts inside an open block. The buffer
// is handed to the caller, while window, pending bytes and leftover bits stay in the context.
int zlib_compress_block(void* ctx, const unsigned char* data, int len, unsigned char** out, int* outlen) {
    CompressCtx* c = (CompressCtx*)ctx;
    start_output(c);
    bool blockopen = !c->firstblock;
    if (c->firstblock) {
        // The two-byte zlib header appears once, at the start of the stream: deflate with a 32K
        // window, and a second byte that makes 0x789C divisible by 31.
        put_bits(c, 0x78, 8);
        put_bits(c, 0x9C, 8);
        c->firstblock = false;
    }
    if (!c->disabled) {
        if (!blockopen)
            put_bits(c, 2, 3);  // final 0, type 01: fixed Huffman
        match_finder(c, data, len, true);
        put_bits(c, 0, 7);  // end of block
        // An empty fixed block pushes every bit of this packet's data out
        // into whole bytes; then a new block stays open for the next one.
        put_bits(c, 2, 3);
        put_bits(c, 0, 7);
        // At most 7 bits remain unsent, all of them from the 13 bits of these three calls, so none
        // of this packet's data is held back.
        put_bits(c, 2, 3);
    } else {
        // The fixed block left open by the previous call needs its end symbol before a stored
        // block can begin.
        if (blockopen)
            put_bits(c, 0, 7);
        int done = 0;
        // Runs at least once, so empty input still gives a valid stored block of length 0.
        do {
            // A stored length has 16 bits: 70000 bytes go out as 65535 and 4465.
            int piece = len - done > 65535 ? 65535 : len - done;
            put_bits(c, 0, 3);  // final 0, type 00: stored
            // Stored lengths start on a byte boundary. The padding also keeps each raw byte that
            // put_literal sends afterwards aligned.
            if (c->noutbits % 8)
                put_bits(c, 0, 8 - c->noutbits % 8);
            put_bits(c, (uint32_t)piece, 16);
            put_bits(c, (uint32_t)(piece ^ 0xFFFF), 16);
            match_finder(c, data + done, piece, false);
            done += piece;
        } while (done < len);
        put_bits(c, 2, 3);
        // Cleared only now, as put_literal looked at the flag while the raw bytes were being
        // written.
        c->disabled = false;
    }
    *out = c->out;
    *outlen = c->outlen;
    c->out = nullptr;
    c->outlen = c->outsize = 0;
    return 1;
}

// ---------------------------------------------------------------- decompressor

namespace {

struct DecodeTable;

// An entry holds either a symbol or a link to a further table for longer codes; with neither, no
// code begins with these bits. nbits is what the entry uses up at this level.
struct DecodeEntry {
    unsigned char nbits;
    short code;  // -1: no symbol at this level
    DecodeTable* next;
};

struct DecodeTable {
    int bits;
    DecodeEntry* table;
};

// Accepts null, which ends the recursion at entries without a further table and lets callers pass
// tables that were never built.
void free_table(DecodeTable* t) {
    if (!t)
        return;
    for (int i = 0; i < (1 << t->bits); i++)
        free_table(t->table[i].next);
    safe_free(t->table);
    safe_free(t);
}

// Builds the table for codes whose first pfxbits bits equal pfx; those bits were used up by the
// levels above. Codes that fit are entered directly, and for longer ones the entry links to
// another level, built by recursion with a longer prefix.
DecodeTable* build_level(const unsigned* rev, const unsigned char* lengths, int nsyms, unsigned pfx, int pfxbits, int bits) {
    DecodeTable* t = (DecodeTable*)safe_malloc(sizeof(DecodeTable));
    int size = 1 << bits;
    t->bits = bits;
    t->table = (DecodeEntry*)safe_malloc(sizeof(DecodeEntry) * (size_t)size);
    // The longest remainder behind each entry, which sizes its further table. 512 places are
    // enough, as the first level has at most 9 bits and further ones at most 7.
    int sublen[1 << 9];
    for (int i = 0; i < size; i++) {
        t->table[i].nbits = 0;
        t->table[i].code = -1;
        t->table[i].next = nullptr;
        sublen[i] = 0;
    }
    unsigned pfxmask = (1u << pfxbits) - 1;
    for (int sym = 0; sym < nsyms; sym++) {
        int len = lengths[sym];
        if (len <= pfxbits || (rev[sym] & pfxmask) != pfx)
            continue;
        int rest = len - pfxbits;
        unsigned code = rev[sym] >> pfxbits;
        if (rest <= bits) {
            // A code shorter than the index fills each entry that ends in its bits, whatever
            // follows. In a 3-bit table the reversed 2-bit code 01 fills entries 1 and 5.
            for (unsigned j = code; j < (unsigned)size; j += 1u << rest) {
                t->table[j].nbits = (unsigned char)rest;
                t->table[j].code = (short)sym;
            }
        } else {
            int idx = (int)(code & (unsigned)(size - 1));
            if (rest - bits > sublen[idx])
                sublen[idx] = rest - bits;
        }
    }
    for (int i = 0; i < size; i++) {
        if (sublen[i] > 0 && t->table[i].code < 0) {
            int sb = sublen[i] > 7 ? 7 : sublen[i];
            t->table[i].nbits = (unsigned char)bits;
            t->table[i].next = build_level(rev, lengths, nsyms, pfx | ((unsigned)i << pfxbits), pfxbits + bits, sb);
        }
    }
    return t;
}

// Canonical code assignment, codes entered bit-reversed since deflate sends
// them most significant bit first inside an LSB-first bit stream.
DecodeTable* build_table(const unsigned char* lengths, int nsyms) {
    int count[16] = {0};
    int maxlen = 0;
    for (int i = 0; i < nsyms; i++) {
        count[lengths[i]]++;
        if (lengths[i] > maxlen)
            maxlen = lengths[i];
    }
    // Symbols of length 0 are unused and must not shift the codes of the others.
    count[0] = 0;
    unsigned next[16];
    unsigned code = 0;
    // Finds the first code of each length. Lengths 2, 1, 3, 3 give first codes 0, 2 and 6, so the
    // symbols get 10, 0, 110 and 111.
    for (int b = 1; b < 16; b++) {
        code = (code + (unsigned)count[b - 1]) << 1;
        next[b] = code;
    }
    unsigned rev[320];
    for (int i = 0; i < nsyms; i++) {
        int len = lengths[i];
        rev[i] = len ? reverse_bits(next[len]++, len) & ((1u << len) - 1) : 0;
    }
    // At least one bit, so that a set with no codes still gets a table, whose empty entries decode
    // as invalid. A 15-bit code takes 9 bits here and 6 in a second table.
    int bits = maxlen > 9 ? 9 : maxlen < 1 ? 1 : maxlen;
    return build_level(rev, lengths, nsyms, 0, 0, bits);
}

// Where decoding stands between two steps. The state is kept in the context because a packet may
// end in the middle of a block, a table or a length and distance pair, and the next call goes on
// from there.
enum DState {
    ST_HEADER,
    ST_OUTSIDEBLK,
    ST_TREES_HDR,
    ST_TREES_LENLEN,
    ST_TREES_LEN,
    ST_TREES_LENREP,
    ST_INBLK,
    ST_GOTLENSYM,
    ST_GOTLEN,
    ST_GOTDISTSYM,
    ST_UNCOMP_LEN,
    ST_UNCOMP_NLEN,
    ST_UNCOMP_DATA,
};

struct DecompressCtx {
    DecodeTable* staticlentable;
    DecodeTable* staticdisttable;
    // Points either at the static tables or at tables built for the current block; only the latter
    // may be freed when the block ends.
    DecodeTable* currlentable;
    DecodeTable* currdisttable;
    DecodeTable* lenlentable;
    DState state;
    int sym;
    int hlit, hdist, hclen;
    // Counts through lenlen first, then starts again at 0 for lengths.
    int lenptr;
    int lenextrabits, lenaddon, lenrep;
    int len;
    int uncomplen;
    unsigned char lenlen[19];
    // Literal and length code lengths come first, distance code lengths straight after them. The
    // header fields allow at most 288 and 32.
    unsigned char lengths[288 + 32];
    uint32_t bits;
    int nbits;
    unsigned char window[WINSIZE];
    int winpos;
    int produced;  // bytes ever produced, saturating at WINSIZE
    unsigned char* out;
    int outlen, outsize;
    bool overflow;
};

// Puts a byte in the window for later matches and in the output. Past ZLIB_MAX_BLOCK_OUTPUT it
// sets overflow and stores no more output, which bounds the memory a small input can claim through
// long matches; the caller then gives up the block.
void emit(DecompressCtx* d, unsigned char c) {
    d->window[d->winpos] = c;
    d->winpos = (d->winpos + 1) & (WINSIZE - 1);
    if (d->produced < WINSIZE)
        d->produced++;
    if (d->outlen >= ZLIB_MAX_BLOCK_OUTPUT) {
        d->overflow = true;
        return;
    }
    if (d->outlen >= d->outsize) {
        d->outsize = d->outlen + 512;
        d->out = (unsigned char*)safe_realloc(d->out, (size_t)d->outsize);
    }
    d->out[d->outlen++] = c;
}

void eat_bits(DecompressCtx* d, int n) {
    d->bits >>= n;
    d->nbits -= n;
}

// The next n bits (at most 16), which are then used up.
uint32_t take_bits(DecompressCtx* d, int n) {
    // Callers check first that n bits are there. With n = 0, as for symbols without extra bits,
    // the result is 0 and nothing is used up.
    uint32_t v = d->bits & ((1u << n) - 1);
    eat_bits(d, n);
    return v;
}

// Decodes one symbol: >= 0 the symbol, -1 not enough bits yet, -2 invalid.
// Nothing is consumed unless a whole symbol is available.
int decode_symbol(DecompressCtx* d, const DecodeTable* t) {
    int used = 0;
    for (;;) {
        // Bits that have not arrived read as 0, so the entry found may rest on them. It counts
        // only if its whole length lies within nbits, which the test below checks before anything
        // is consumed.
        const DecodeEntry& e = t->table[(d->bits >> used) & ((1u << t->bits) - 1)];
        if (e.code >= 0 || e.next) {
            if (used + e.nbits > d->nbits)
                return -1;
            if (e.code >= 0) {
                eat_bits(d, used + e.nbits);
                return e.code;
            }
            used += e.nbits;
            t = e.next;
            continue;
        }
        // No code starts with these bits; unless some of them have not
        // arrived yet, the data is invalid.
        return used + t->bits > d->nbits ? -1 : -2;
    }
}

// The static tables are shared by all fixed blocks and live as long as the context, so the
// pointers are compared before freeing.
void drop_dynamic_tables(DecompressCtx* d) {
    if (d->currlentable && d->currlentable != d->staticlentable)
        free_table(d->currlentable);
    if (d->currdisttable && d->currdisttable != d->staticdisttable)
        free_table(d->currdisttable);
    d->currlentable = d->currdisttable = nullptr;
    free_table(d->lenlentable);
    d->lenlentable = nullptr;
}

}  // namespace

void* zlib_decompress_init() {
    DecompressCtx* d = (DecompressCtx*)safe_malloc(sizeof(DecompressCtx));
    std::memset(d, 0, sizeof *d);
    unsigned char lengths[288];
    // The fixed code lengths, matching the codes put_literal and put_length_symbol write. All 288
    // symbols take part, as leaving any out would shift the codes after them.
    for (int i = 0; i < 288; i++)
        lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    d->staticlentable = build_table(lengths, 288);
    for (int i = 0; i < 32; i++)
        lengths[i] = 5;
    d->staticdisttable = build_table(lengths, 32);
    d->state = ST_HEADER;
    return d;
}

void zlib_decompress_cleanup(void* ctx) {
    DecompressCtx* d = (DecompressCtx*)ctx;
    if (!d)
        return;
    // Has to run before the static tables go, since it recognises them by their pointers.
    drop_dynamic_tables(d);
    free_table(d->staticlentable);
    free_table(d->staticdisttable);
    safe_free(d->out);
    std::memset(d, 0, sizeof *d);
    safe_free(d);
}

void zlib_free_block(unsigned char* block) {
    safe_free(block);
}

// Each round tops up the bit buffer and performs one step of the current state. Buffer, window and
// state carry over to the next call, so a packet need not end on a symbol. On success the caller
// takes over the output.
int zlib_decompress_block(void* ctx, const unsigned char* block, int len, unsigned char** outblock, int* outlen) {
    static const unsigned char lenlenmap[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    DecompressCtx* d = (DecompressCtx*)ctx;
    d->out = nullptr;
    d->outlen = d->outsize = 0;
    d->overflow = false;
    bool invalid = false;

    for (;;) {
        // Stops at 24 to 31 bits, which fits 32 and covers the largest single need: 16 bits for a
        // field, 15 for a symbol.
        while (d->nbits < 24 && len > 0) {
            d->bits |= (uint32_t)*block++ << d->nbits;
            d->nbits += 8;
            len--;
        }
        bool progressed = true;
        // Every state waits, consuming nothing, until what it reads has
        // arrived whole: fewer bits than it needs, or only part of a symbol.
        auto short_of = [&](int n) {
            if (d->nbits >= n)
                return false;
            progressed = false;
            return true;
        };
        // A symbol of the table, or below 0 when there is none to go on with.
        auto symbol = [&](const DecodeTable* t) {
            int code = decode_symbol(d, t);
            if (code == -1)
                progressed = false;
            else if (code == -2)
                invalid = true;
            return code;
        };
        switch (d->state) {
        case ST_HEADER:
            if (short_of(16))
                break;
            eat_bits(d, 16);  // the zlib header is not checked
            d->state = ST_OUTSIDEBLK;
            break;
        case ST_OUTSIDEBLK: {
            if (short_of(3))
                break;
            int type = (int)(take_bits(d, 3) >> 1);  // the final-block bit is ignored: the stream never ends
            if (type == 0) {
                // The buffer is filled by whole bytes, so nbits % 8 is just what remains of the
                // byte the block header ended in.
                eat_bits(d, d->nbits % 8);
                d->state = ST_UNCOMP_LEN;
            } else if (type == 1) {
                d->currlentable = d->staticlentable;
                d->currdisttable = d->staticdisttable;
                d->state = ST_INBLK;
            } else if (type == 2) {
                d->state = ST_TREES_HDR;
            }
            break;
        }
        case ST_TREES_HDR:
            if (short_of(14))
                break;
            d->hlit = (int)take_bits(d, 5) + 257;
            d->hdist = (int)take_bits(d, 5) + 1;
            d->hclen = (int)take_bits(d, 4) + 4;
            // Only hclen lengths are sent; the symbols left out keep length 0 and so count as
            // unused.
            std::memset(d->lenlen, 0, sizeof d->lenlen);
            d->lenptr = 0;
            d->state = ST_TREES_LENLEN;
            break;
        case ST_TREES_LENLEN:
            if (short_of(3))
                break;
            d->lenlen[lenlenmap[d->lenptr++]] = (unsigned char)take_bits(d, 3);
            if (d->lenptr == d->hclen) {
                d->lenlentable = build_table(d->lenlen, 19);
                d->lenptr = 0;
                d->state = ST_TREES_LEN;
            }
            break;
        case ST_TREES_LEN: {
            // Tested before reading, so the tables are built as soon as the last length is in.
            // Both come from one array, split at hlit.
            if (d->lenptr >= d->hlit + d->hdist) {
                d->currlentable = build_table(d->lengths, d->hlit);
                d->currdisttable = build_table(d->lengths + d->hlit, d->hdist);
                free_table(d->lenlentable);
                d->lenlentable = nullptr;
                d->state = ST_INBLK;
                break;
            }
            int code = symbol(d->lenlentable);
            if (code < 0)
                break;
            if (code < 16) {
                d->lengths[d->lenptr++] = (unsigned char)code;
            } else {
                // Symbol 16 repeats the previous length 3 to 6 times, 17 gives 3 to 10 zeros and
                // 18 gives 11 to 138 zeros.
                d->lenextrabits = code == 16 ? 2 : code == 17 ? 3 : 7;
                d->lenaddon = code == 18 ? 11 : 3;
                d->lenrep = code == 16 && d->lenptr > 0 ? d->lengths[d->lenptr - 1] : 0;
                d->state = ST_TREES_LENREP;
            }
            break;
        }
        case ST_TREES_LENREP: {
            if (short_of(d->lenextrabits))
                break;
            int rep = d->lenaddon + (int)take_bits(d, d->lenextrabits);
            // A run may pass from the literal lengths into the distance lengths, but it is cut at
            // the end of both.
            while (rep > 0 && d->lenptr < d->hlit + d->hdist) {
                d->lengths[d->lenptr++] = (unsigned char)d->lenrep;
                rep--;
            }
            d->state = ST_TREES_LEN;
            break;
        }
        case ST_INBLK: {
            int code = symbol(d->currlentable);
            if (code < 0)
                break;
            if (code < 256) {
                emit(d, (unsigned char)code);
            } else if (code == 256) {
                // Tables sent with a block serve that block alone. For a fixed block only the
                // pointers are cleared.
                if (d->currlentable != d->staticlentable)
                    drop_dynamic_tables(d);
                d->currlentable = d->currdisttable = nullptr;
                d->state = ST_OUTSIDEBLK;
            } else if (code < 286) {
                d->sym = code;
                d->state = ST_GOTLENSYM;
            }
            break;
        }
        case ST_GOTLENSYM: {
            const CodeRange& r = lencodes[d->sym - 257];
            if (short_of(r.extrabits))
                break;
            // Symbol 266 with its extra bit set gives 13 + 1 = 14.
            d->len = r.min + (int)take_bits(d, r.extrabits);
            d->state = ST_GOTLEN;
            break;
        }
        case ST_GOTLEN: {
            int code = symbol(d->currdisttable);
            if (code < 0)
                break;
            // The fixed distance code has 32 symbols, but distcodes has rows only for 0 to 29.
            if (code >= 30) {
                invalid = true;
                break;
            }
            d->sym = code;
            d->state = ST_GOTDISTSYM;
            break;
        }
        case ST_GOTDISTSYM: {
            const CodeRange& r = distcodes[d->sym];
            if (short_of(r.extrabits))
                break;
            int dist = r.min + (int)take_bits(d, r.extrabits);
            if (dist > d->produced) {  // reaches back before the stream began
                invalid = true;
                break;
            }
            // Copies byte by byte because the source may overlap the output: emit moves winpos on,
            // so distance 1 with length 5 repeats the last byte five times.
            for (int n = 0; n < d->len; n++)
                emit(d, d->window[(d->winpos - dist) & (WINSIZE - 1)]);
            d->state = ST_INBLK;
            break;
        }
        case ST_UNCOMP_LEN:
            if (short_of(16))
                break;
            d->uncomplen = (int)take_bits(d, 16);
            d->state = ST_UNCOMP_NLEN;
            break;
        case ST_UNCOMP_NLEN:
            if (short_of(16))
                break;
            eat_bits(d, 16);  // the complement is not checked
            // An empty stored block must skip the data state, which takes a byte before it counts
            // down and would miss zero.
            d->state = d->uncomplen == 0 ? ST_OUTSIDEBLK : ST_UNCOMP_DATA;
            break;
        case ST_UNCOMP_DATA:
            if (short_of(8))
                break;
            emit(d, (unsigned char)take_bits(d, 8));
            if (--d->uncomplen == 0)
                d->state = ST_OUTSIDEBLK;
            break;
        }
        if (invalid || d->overflow) {
            safe_free(d->out);
            d->out = nullptr;
            d->outlen = d->outsize = 0;
            *outblock = nullptr;
            *outlen = 0;
            return 0;
        }
        // Ends only when a step lacked bits and the input is used up. A step that got on may have
        // left further symbols in the buffer, and one that stalled may go on after the next
        // top-up.
        if (!progressed && len == 0)
            break;
    }
    *outblock = d->outlen ? d->out : nullptr;
    // Input that yields no bytes is still a success: the result is 1 with a null block and length
    // 0, unlike the 0 returned for bad data.
    if (!d->outlen)
        safe_free(d->out);
    *outlen = d->outlen;
    d->out = nullptr;
    d->outlen = d->outsize = 0;
    return 1;
}

// The entries are matched by position, so their order must follow the fields of SshCompressor.
const SshCompressor ssh_zlib = {
    "zlib",
    zlib_compress_init,
    zlib_compress_cleanup,
    zlib_compress_block,
    zlib_decompress_init,
    zlib_decompress_cleanup,
    zlib_decompress_block,
    zlib_disable_compression,
    "zlib (RFC1950)",
};
