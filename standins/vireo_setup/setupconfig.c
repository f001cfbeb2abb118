/*
 * Encodes a stored configuration into the setup and lock message streams. Every message goes
 * through message() and put(), which write to an optional output buffer while advancing a
 * vs_writer's length, CRC-16 and per-usage-word byte counts, so one pass both sizes and writes a
 * stream. GATT messages are encoded earlier by vs_append_gatt into the config's own gatt buffer,
 * with their message count and usage kept alongside; vs_encode_setup splices them in between the
 * GAP and advertising parts. vs_encode_lock runs the setup encoding without output only to learn
 * its length and checksum, and vs_packet_length sizes one advertising packet from the stored
 * selections.
 */
#include "setupconfig.h"

#include <string.h>

/* Collects a stream: its bytes (when out is set), length, checksum, message
 * count and bytes per usage word. */
struct vs_writer {
    /* Null means measure only: put still counts and checksums every byte but stores nothing, so
       the same encoding sizes a buffer before filling it. */
    uint8_t *out;
    uint32_t length;
    uint16_t crc;
    uint16_t messages;
    uint16_t usage[VIREO_SETUP_USAGE_WORDS];
};

/* Feeds one byte MSB-first into the CRC register: the byte is XORed into the high eight bits, then
   each of eight left shifts XORs in 0x1021 when the bit shifted out was 1. */
static uint16_t crc_update(uint16_t crc, uint8_t byte)
{
    int bit;
    crc ^= (uint16_t)(byte << 8);
    for (bit = 0; bit < 8; ++bit)
        crc = (uint16_t)((crc & 0x8000u) ? ((unsigned)crc << 1) ^ 0x1021u : (unsigned)crc << 1);
    return crc;
}

static void writer_start(struct vs_writer *w, uint8_t *out)
{
    memset(w, 0, sizeof *w);
    w->out = out;
    /* The 0xFFFF initial value must be set after the memset, which zeroes length, message count
       and usage. */
    w->crc = 0xFFFF;
}

static void put(struct vs_writer *w, uint8_t byte)
{
    if (w->out)
        w->out[w->length] = byte;
    ++w->length;
    w->crc = crc_update(w->crc, byte);
}

/* A negative word still counts the message but adds its bytes to no usage word. */
static void count(struct vs_writer *w, int word, uint32_t bytes)
{
    ++w->messages;
    if (word >= 0)
        w->usage[word] = (uint16_t)(w->usage[word] + bytes);
}

/* The length byte is n + 1 (opcode plus payload), so the message fills n + 2 bytes, the amount
   counted; a 2-byte DEVICE_NAME payload gives length byte 3 and counts 4 bytes. */
static void message(struct vs_writer *w, int word, uint8_t opcode, const uint8_t *payload, uint8_t n)
{
    uint8_t i;
    put(w, (uint8_t)(n + 1));
    put(w, opcode);
    for (i = 0; i < n; ++i)
        put(w, payload[i]);
    count(w, word, (uint32_t)n + 2);
}

/* Each chunk is prefixed with its big-endian offset; with length = 2 * VS_DATA_CHUNK + 5 this
   writes three messages at offsets 0, VS_DATA_CHUNK and 2 * VS_DATA_CHUNK, the last carrying 5
   bytes. Length 0 writes nothing. */
static void data_messages(struct vs_writer *w, int word, const uint8_t *data, uint16_t length)
{
    uint16_t offset;
    for (offset = 0; offset < length; offset = (uint16_t)(offset + VS_DATA_CHUNK)) {
        uint8_t payload[2 + VS_DATA_CHUNK];
        uint16_t chunk = (uint16_t)(length - offset);
        if (chunk > VS_DATA_CHUNK)
            chunk = VS_DATA_CHUNK;
        memcpy(vs_put16(payload, offset), data + offset, chunk);
        message(w, word, VS_OP_DATA, payload, (uint8_t)(2 + chunk));
    }
}

/* Big-endian: 0x1234 becomes 0x12, 0x34; the returned pointer past both bytes lets calls chain. */
uint8_t *vs_put16(uint8_t *p, uint16_t value)
{
    p[0] = (uint8_t)(value >> 8);
    p[1] = (uint8_t)value;
    return p + 2;
}

uint8_t *vs_put32(uint8_t *p, uint32_t value)
{
    /* High half first, so 0x2A000001 becomes 2A 00 00 01. */
    return vs_put16(vs_put16(p, (uint16_t)(value >> 16)), (uint16_t)value);
}

static void header(struct vs_writer *w, const struct vs_config *c, uint8_t storage, uint32_t setup_id)
{
    uint8_t payload[7];
    uint8_t *p = vs_put32(payload, setup_id);
    *p++ = storage;
    *p++ = c->revision;
    *p++ = VS_FORMAT_VERSION;
    message(w, VS_WORD_FRAMING, VS_OP_HEADER, payload, (uint8_t)(p - payload));
}

/* The checksum covers every byte put so far and is read before END's own bytes, so END must be the
   last message. */
static void end(struct vs_writer *w)
{
    uint8_t payload[2];
    vs_put16(payload, w->crc);
    message(w, VS_WORD_FRAMING, VS_OP_END, payload, 2);
}

static void pipe_message(struct vs_writer *w, uint8_t number, uint16_t type, uint32_t uuid)
{
    uint8_t payload[7];
    uint8_t *p = payload;
    *p++ = number;
    p = vs_put16(p, type);
    p = vs_put32(p, uuid);
    message(w, VS_WORD_PIPES, VS_OP_PIPE, payload, (uint8_t)(p - payload));
}

static void gap_messages(struct vs_writer *w, const struct vs_config *c)
{
    /* One buffer serves each GAP message in turn, sized for the 17-byte VENDOR_UUID payload. */
    uint8_t payload[1 + 16]; /* the longest: VENDOR_UUID */
    uint8_t *p = payload;
    int i;

    *p++ = c->security_level;
    p = vs_put16(p, c->appearance);
    for (i = 0; i < 4; ++i)
        *p++ = c->hardware[i];
    *p++ = c->name_write_length;
    message(w, VS_WORD_GAP, VS_OP_DEVICE, payload, (uint8_t)(p - payload));

    if (c->has_name) {
        payload[0] = c->name_length;
        payload[1] = c->short_length;
        message(w, VS_WORD_GAP, VS_OP_DEVICE_NAME, payload, 2);
        /* The name's DATA follows DEVICE_NAME directly because a DATA offset refers to the message
           before it. */
        data_messages(w, VS_WORD_GAP, c->name, c->name_length);
    }
    /* The device-name pipe goes here, right after the name, not among the GATT messages. */
    if (c->has_name_pipe)
        pipe_message(w, c->name_pipe_number, c->name_pipe_type, VS_DEVICE_NAME_UUID);
    if (c->has_security) {
        p = payload;
        *p++ = c->auth_req;
        *p++ = c->io_caps;
        *p++ = c->oob;
        *p++ = c->min_key_size;
        *p++ = c->max_key_size;
        p = vs_put16(p, c->bond_timeout);
        *p++ = c->request_delay;
        message(w, VS_WORD_GAP, VS_OP_SECURITY, payload, (uint8_t)(p - payload));
    }
    if (c->has_active_signal) {
        payload[0] = c->active_signal_mode;
        payload[1] = c->active_signal_distance;
        message(w, VS_WORD_GAP, VS_OP_ACTIVE_SIGNAL, payload, 2);
    }
    if (c->has_tx_power) {
        payload[0] = c->tx_power_index;
        payload[1] = (uint8_t)c->tx_power_offset;
        message(w, VS_WORD_GAP, VS_OP_TX_POWER, payload, 2);
    }
    if (c->has_ppcp) {
        p = payload;
        for (i = 0; i < 4; ++i)
            p = vs_put16(p, c->ppcp[i]);
        message(w, VS_WORD_GAP, VS_OP_PPCP, payload, (uint8_t)(p - payload));
    }
    if (c->has_whitelist)
        message(w, VS_WORD_REVISION_D, VS_OP_WHITELIST, &c->whitelist_disable, 1);
    if (c->has_window_limit)
        message(w, VS_WORD_REVISION_D, VS_OP_WINDOW_LIMIT, c->window_limit, 3);
    for (i = 0; i < c->vendor_count; ++i) {
        /* Vendor types start at 2 because type 1 is the Bluetooth base UUID. */
        payload[0] = (uint8_t)(i + 2);
        memcpy(payload + 1, c->vendor[i], 16);
        message(w, VS_WORD_SERVICES, VS_OP_VENDOR_UUID, payload, 17);
    }
}

/* The pre-encoded bytes are put one by one so the stream's CRC covers them; message count and
   usage come from the totals vs_append_gatt stored, since no message() runs here. */
static void gatt_messages(struct vs_writer *w, const struct vs_config *c)
{
    uint16_t i;
    for (i = 0; i < c->gatt_length; ++i)
        put(w, c->gatt[i]);
    w->messages = (uint16_t)(w->messages + c->gatt_messages);
    for (i = 0; i < VIREO_SETUP_USAGE_WORDS; ++i)
        w->usage[i] = (uint16_t)(w->usage[i] + c->gatt_usage[i]);
}

static void service_list(struct vs_writer *w, uint8_t list, const uint32_t *uuids, uint8_t n)
{
    uint8_t first;
    /* Splits the list into messages of at most VS_AD_SERVICES_CHUNK UUIDs, each naming the index
       of its first entry; an empty list writes nothing. */
    for (first = 0; first < n; first = (uint8_t)(first + VS_AD_SERVICES_CHUNK)) {
        uint8_t payload[2 + 4 * VS_AD_SERVICES_CHUNK];
        uint8_t *p = payload;
        uint8_t k;
        *p++ = list;
        *p++ = first;
        for (k = first; k < n && k < first + VS_AD_SERVICES_CHUNK; ++k)
            p = vs_put32(p, uuids[k]);
        message(w, VS_WORD_ADVERTISING, VS_OP_AD_SERVICES, payload, (uint8_t)(p - payload));
    }
}

static void advertising_messages(struct vs_writer *w, const struct vs_config *c)
{
    /* Mode of each packet in argument order: bonded, general, broadcast. */
    static const uint8_t modes[VS_PACKETS / 2] = { 1, 0, 2 };
    uint8_t payload[8];
    int i;

    for (i = 0; i < c->custom_count; ++i) {
        payload[0] = (uint8_t)(i + 1);
        payload[1] = c->custom[i].ad_type;
        payload[2] = c->custom[i].length;
        message(w, VS_WORD_REVISION_D, VS_OP_CUSTOM_AD_TYPE, payload, 3);
        data_messages(w, VS_WORD_REVISION_D, c->custom[i].value, c->custom[i].length);
    }
    if (c->has_ad_services) {
        service_list(w, 0, c->local, c->local_count);
        service_list(w, 1, c->remote, c->remote_count);
    }
    /* All six AD_FIELDS messages are written when either selection was made, each carrying both
       masks as the config holds them. */
    if (c->has_fields || c->has_custom_fields) {
        for (i = 0; i < VS_PACKETS; ++i) {
            uint8_t *p = payload;
            *p++ = modes[i / 2];
            *p++ = (uint8_t)(i % 2);
            p = vs_put32(p, c->fields[i]);
            *p++ = c->custom_fields[i];
            message(w, VS_WORD_ADVERTISING, VS_OP_AD_FIELDS, payload, (uint8_t)(p - payload));
        }
    }
}

uint32_t vs_encode_setup(const struct vs_config *config, uint32_t setup_id, uint8_t *out, uint16_t *usage,
                         uint16_t *checksum)
{
    struct vs_writer w;
    writer_start(&w, out);
    header(&w, config, VIREO_SETUP_STORAGE_SETUP, setup_id);
    gap_messages(&w, config);
    gatt_messages(&w, config);
    advertising_messages(&w, config);
    /* Taken before END so it equals the checksum END carries, which the lock stream repeats. */
    if (checksum)
        *checksum = w.crc;
    end(&w);
    if (usage) {
        /* The stored byte counts are copied first, then words 0 to 3 are overwritten with the
           totals. */
        memcpy(usage, w.usage, sizeof w.usage);
        usage[0] = w.messages;
        usage[1] = (uint16_t)(config->pipe_count);
        usage[2] = (uint16_t)w.length;
        usage[3] = VIREO_SETUP_CAPACITY;
    }
    return w.length;
}

uint32_t vs_encode_lock(const struct vs_config *config, uint32_t setup_id, uint8_t *out)
{
    struct vs_writer w;
    uint16_t checksum = 0;
    /* Encoded without output only for its length and checksum; the length is truncated to 16 bits
       in the LOCK payload. */
    uint32_t setup_length = vs_encode_setup(config, setup_id, NULL, NULL, &checksum);
    uint8_t payload[4];

    writer_start(&w, out);
    header(&w, config, VIREO_SETUP_STORAGE_LOCK, setup_id);
    vs_put16(vs_put16(payload, (uint16_t)setup_length), checksum);
    message(&w, VS_WORD_FRAMING, VS_OP_LOCK, payload, 4);
    end(&w);
    return w.length;
}

int vs_append_gatt(struct vs_config *config, int word, uint8_t opcode, const uint8_t *payload,
                   uint8_t payload_length, const uint8_t *data, uint16_t data_length)
{
    struct vs_writer w;
    uint32_t chunks = (data_length + VS_DATA_CHUNK - 1u) / VS_DATA_CHUNK;
    /* A DATA message adds length byte, opcode and offset to its chunk. */
    uint32_t needed = (uint32_t)payload_length + 2u + (data ? chunks * 4u + data_length : 0u);
    uint16_t i;

    /* Checked before writing, so a refused call leaves gatt, its length and its totals unchanged. */
    if (config->gatt_length + needed > sizeof config->gatt)
        return VIREO_SETUP_STATUS_TOO_BIG;
    /* The writer starts at the current end, so w.length is only this call's bytes; its CRC is
       discarded because gatt_messages computes the stream's. */
    writer_start(&w, config->gatt + config->gatt_length);
    message(&w, word, opcode, payload, payload_length);
    if (data)
        data_messages(&w, word, data, data_length);
    config->gatt_length = (uint16_t)(config->gatt_length + w.length);
    config->gatt_messages = (uint16_t)(config->gatt_messages + w.messages);
    for (i = 0; i < VIREO_SETUP_USAGE_WORDS; ++i)
        config->gatt_usage[i] = (uint16_t)(config->gatt_usage[i] + w.usage[i]);
    return VIREO_SETUP_STATUS_SUCCESS;
}

/* A UUID of type 1 (low 16 bits equal 1) counts as 16-bit; every other type counts as 128-bit. */
static int count_by_size(const uint32_t *uuids, uint8_t n, int sixteen_bit)
{
    int result = 0;
    uint8_t i;
    for (i = 0; i < n; ++i)
        if (((uuids[i] & 0xFFFFu) == 1u) == (sixteen_bit != 0))
            ++result;
    return result;
}

static int list_length(int entries, int entry_size)
{
    /* An AD structure costs 2 bytes (length and type) plus its entries; with no entries it is left
       out. */
    return entries > 0 ? 2 + entries * entry_size : 0;
}

int vs_packet_length(const struct vs_config *c, int packet)
{
    const uint32_t fields = c->fields[packet];
    /* Even packets are advertising data. Example: general advertising data with bits 0 and 6 and
       two type-1 local UUIDs gives 3 + (2 + 4) + 3 = 12 bytes. */
    int length = packet % 2 == 0 ? 3 : 0; /* the flags open advertising data */
    int i;

    if (fields & 0x0003u)
        length += list_length(count_by_size(c->local, c->local_count, 1), 2);
    if (fields & 0x000Cu)
        length += list_length(count_by_size(c->local, c->local_count, 0), 16);
    if (fields & 0x0020u) {
        length += 2 + (c->has_name ? c->short_length : 0);
    } else if (fields & 0x0010u) {
        /* A writable name keeps room for the longest name a peer may write. */
        int name = c->has_name ? c->name_length : 0;
        /* A name of 8 bytes with write length 20 reserves 2 + 20 = 22 bytes. */
        length += 2 + (name > c->name_write_length ? name : c->name_write_length);
    }
    if (fields & 0x0040u)
        length += 3;
    if (fields & 0x0100u)
        length += 6;
    if (fields & 0x0400u)
        length += list_length(count_by_size(c->remote, c->remote_count, 1), 2);
    if (fields & 0x0800u)
        length += list_length(count_by_size(c->remote, c->remote_count, 0), 16);
    for (i = 0; i < c->custom_count; ++i)
        if (c->custom_fields[packet] & (1u << i))
            length += 2 + c->custom[i].length;
    /* Service data is counted at a fixed 4 bytes, its smallest size. */
    if (fields & 0x1000u)
        length += 4;
    return length;
}
