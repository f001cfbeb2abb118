/*
 * Turns a cfg_state_t into the chip's framed command stream. write_stream walks the configuration
 * in command-code order. For each command it builds the parameter bytes in a command_t with the
 * put_ helpers and passes them to put_command, which cuts them into frames that put_frame numbers,
 * checksums and appends to a stream_t. cfg_stream_write runs that walk twice: first with no buffer
 * to count the bytes, then, only when they fit, into the caller's buffer, so a buffer either gets
 * the whole stream or stays untouched.
 */
#include "cfgstream.h"

#include <string.h>

/* Command codes, in the order the stream carries the commands. */
enum
{
    CMD_BEGIN = 0x01,
    CMD_DEVICE_NAME = 0x02,
    CMD_TX_POWER = 0x03,
    CMD_ADV_TIMINGS = 0x04,
    CMD_PPCP = 0x05,
    CMD_BATTERY_LEVELS = 0x06,
    CMD_OSIG_CFG = 0x07,
    CMD_BATTERY_OSIGS = 0x08,
    CMD_ISIG_TIMINGS = 0x09,
    CMD_ISIG_CFG = 0x0A,
    CMD_STATE_OSIGS = 0x0B,
    CMD_STATE_ISIGS = 0x0C,
    CMD_RESET_LEVELS = 0x0D,
    CMD_DIS_STRINGS = 0x0E,
    CMD_PROX_OSIGS = 0x0F,
    CMD_PROX_ISIGS = 0x10,
    CMD_ALERT = 0x11,
    CMD_END = 0x1F
};

/* Every frame, header and CRC included, fits in 64 bytes, which leaves CHUNK_MAX, 58 bytes, for
   command bytes. */
#define FRAME_MAX 64
/* Length byte, sequence number, command code, fragment byte, CRC. */
#define FRAME_OVERHEAD 6
#define CHUNK_MAX (FRAME_MAX - FRAME_OVERHEAD)
/* Fragment byte: more frames of the command follow. */
#define MORE_FRAGMENTS 0x80
/* The longest command: the three device information texts. */
#define COMMAND_MAX (3 * (1 + CFG_NAME_MAX))

typedef struct
{
    /* Null in the measuring pass, yet size still grows by every frame, so it ends as the stream's
       full length either way. */
    uint8_t *out;
    size_t capacity;
    size_t size;
    uint8_t seqno;
} stream_t;

typedef struct
{
    uint8_t code;
    size_t size;
    /* COMMAND_MAX is 3 x 256 = 768, enough for the three length-prefixed device information texts. */
    uint8_t bytes[COMMAND_MAX];
} command_t;

uint16_t cfg_crc16(const uint8_t *bytes, size_t count)
{
    /* Bits enter most significant first: each byte is XORed into the high byte, then eight shift
       steps apply the polynomial whenever the top bit falls out. */
    uint16_t crc = 0xFFFF;
    size_t i;
    int bit;

    for (i = 0; i < count; ++i) {
        crc ^= (uint16_t)(bytes[i] << 8);
        for (bit = 0; bit < 8; ++bit)
            crc = (uint16_t)((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

static void begin(command_t *command, uint8_t code)
{
    command->code = code;
    command->size = 0;
}

static void put_u8(command_t *command, uint8_t value)
{
    /* Bytes past COMMAND_MAX are dropped instead of being written beyond the array. */
    if (command->size < COMMAND_MAX)
        command->bytes[command->size++] = value;
}

static void put_u16(command_t *command, uint16_t value)
{
    put_u8(command, (uint8_t)(value & 0xFF));
    put_u8(command, (uint8_t)(value >> 8));
}

static void put_bytes(command_t *command, const uint8_t *bytes, size_t count)
{
    size_t i;

    for (i = 0; i < count; ++i)
        put_u8(command, bytes[i]);
}

static void put_text(command_t *command, const cfg_text_t *text)
{
    put_u8(command, text->length);
    put_bytes(command, (const uint8_t *)text->bytes, text->length);
}

static void put_osigs(command_t *command, const cfg_osig_t *osigs, int count)
{
    int i;

    for (i = 0; i < count; ++i) {
        put_u8(command, osigs[i].count);
        /* Only the used outputs go out, three bytes each after the count, so a signal with two
           outputs takes 7 bytes and an empty one only its zero count. */
        put_bytes(command, &osigs[i].outputs[0][0], 3u * osigs[i].count);
    }
}

static void put_isigs(command_t *command, const cfg_isig_t *isigs, int count)
{
    int i;

    for (i = 0; i < count; ++i) {
        put_u8(command, isigs[i].pin);
        put_u8(command, isigs[i].trigger);
    }
}

static void put_frame(stream_t *stream, uint8_t code, uint8_t fragment, const uint8_t *chunk,
                      size_t count)
{
    uint8_t frame[FRAME_MAX];
    size_t size = 0;
    uint16_t crc;

    /* The length byte counts the frame after itself: a 58-byte chunk gives 58 + 6 - 1 = 63. */
    frame[size++] = (uint8_t)(count + FRAME_OVERHEAD - 1);
    frame[size++] = stream->seqno++;
    frame[size++] = code;
    frame[size++] = fragment;
    memcpy(frame + size, chunk, count);
    size += count;
    /* The CRC covers the length byte through the chunk and is appended low byte first. */
    crc = cfg_crc16(frame, size);
    frame[size++] = (uint8_t)(crc & 0xFF);
    frame[size++] = (uint8_t)(crc >> 8);

    /* With no buffer or no room nothing is copied, but the size still advances so the caller
       learns the length needed. */
    if (stream->out && stream->size + size <= stream->capacity)
        memcpy(stream->out + stream->size, frame, size);
    stream->size += size;
}

/* A command in as many frames as its bytes need, one at least. */
static void put_command(stream_t *stream, const command_t *command)
{
    size_t offset = 0;
    uint8_t fragment = 0;

    /* The do-while sends an empty command, such as a zero-length name, as one frame with no chunk. */
    do {
        const size_t left = command->size - offset;
        const size_t count = left > CHUNK_MAX ? CHUNK_MAX : left;
        /* Bit 7 flags that more frames follow and the low seven bits number the piece: a 768-byte
           command gives thirteen 58-byte frames marked 0x80 to 0x8C, then a last 14-byte frame
           marked 0x0D. */
        const uint8_t more = offset + count < command->size ? MORE_FRAGMENTS : 0;

        put_frame(stream, command->code, (uint8_t)(more | (fragment++ & 0x7F)),
                  command->bytes + offset, count);
        offset += count;
    } while (offset < command->size);
}

/* Commands whose parameters are a row of bytes, of 16-bit words, of output
 * signals or of input triggers. */
static void put_byte_command(stream_t *stream, uint8_t code, const uint8_t *bytes, size_t count)
{
    command_t command;

    begin(&command, code);
    put_bytes(&command, bytes, count);
    put_command(stream, &command);
}

static void put_word_command(stream_t *stream, uint8_t code, const uint16_t *words, int count)
{
    command_t command;
    int i;

    begin(&command, code);
    for (i = 0; i < count; ++i)
        put_u16(&command, words[i]);
    put_command(stream, &command);
}

/* Five signals of four outputs make 65 bytes, more than one chunk, so such a command takes frames
   of 58 and 7 bytes. */
static void put_osig_command(stream_t *stream, uint8_t code, const cfg_osig_t *osigs, int count)
{
    command_t command;

    begin(&command, code);
    put_osigs(&command, osigs, count);
    put_command(stream, &command);
}

static void put_isig_command(stream_t *stream, uint8_t code, const cfg_isig_t *isigs, int count)
{
    command_t command;

    begin(&command, code);
    put_isigs(&command, isigs, count);
    put_command(stream, &command);
}

static void write_stream(const cfg_state_t *cfg, uint8_t storage, stream_t *stream)
{
    command_t command;
    int i;

    /* The begin command is written even when nothing else was set: format, appearance low byte
       first, whitelist flag and security flag, five bytes. */
    begin(&command, CMD_BEGIN);
    put_u8(&command, cfg->format);
    put_u16(&command, cfg->appearance);
    put_u8(&command, cfg->whitelist_disable);
    put_u8(&command, cfg->security_request);
    put_command(stream, &command);

    if (cfg->has_name)
        put_byte_command(stream, CMD_DEVICE_NAME, (const uint8_t *)cfg->name.bytes,
                         cfg->name.length);
    if (cfg->has_tx_power)
        put_byte_command(stream, CMD_TX_POWER, cfg->tx_power, 3);
    if (cfg->has_adv_timings)
        put_word_command(stream, CMD_ADV_TIMINGS, cfg->adv_timings, 3);
    if (cfg->has_ppcp)
        put_word_command(stream, CMD_PPCP, cfg->ppcp, 4);
    if (cfg->has_batt_levels)
        put_word_command(stream, CMD_BATTERY_LEVELS, cfg->batt_levels, 4);
    /* Each pattern carries its id, position plus one, ahead of its eight parameters, the same id
       vireo_setup_cfg_hw_add_osig_cfg handed out. */
    for (i = 0; i < cfg->osig_cfg_count; ++i) {
        begin(&command, CMD_OSIG_CFG);
        put_u8(&command, (uint8_t)(i + 1));
        put_bytes(&command, cfg->osig_cfgs[i].params, sizeof(cfg->osig_cfgs[i].params));
        put_command(stream, &command);
    }
    if (cfg->has_bas_osigs)
        put_osig_command(stream, CMD_BATTERY_OSIGS, cfg->bas_osigs, 5);
    if (cfg->has_isig_timings)
        put_byte_command(stream, CMD_ISIG_TIMINGS, cfg->isig_timings, 2);
    /* Input pins without a configuration are skipped; a used one carries pin number, polarity,
       then its medium and long-press signals. */
    for (i = 0; i < 2; ++i) {
        if (!cfg->isig_cfgs[i].used)
            continue;
        begin(&command, CMD_ISIG_CFG);
        put_u8(&command, (uint8_t)(i + 1));
        put_u8(&command, cfg->isig_cfgs[i].polarity);
        put_osigs(&command, &cfg->isig_cfgs[i].medium, 1);
        put_osigs(&command, &cfg->isig_cfgs[i].long_press, 1);
        put_command(stream, &command);
    }
    if (cfg->has_gap_osigs)
        put_osig_command(stream, CMD_STATE_OSIGS, cfg->gap_osigs, 5);
    if (cfg->has_gap_isigs)
        put_isig_command(stream, CMD_STATE_ISIGS, cfg->gap_isigs, 4);
    if (cfg->has_reset_levels)
        put_byte_command(stream, CMD_RESET_LEVELS, cfg->reset_levels, 4);
    if (cfg->has_dis_strings) {
        begin(&command, CMD_DIS_STRINGS);
        for (i = 0; i < 3; ++i)
            put_text(&command, &cfg->dis_strings[i]);
        put_command(stream, &command);
    }
    if (cfg->has_prox_osigs)
        put_osig_command(stream, CMD_PROX_OSIGS, cfg->prox_osigs, 5);
    if (cfg->has_prox_isigs)
        put_isig_command(stream, CMD_PROX_ISIGS, cfg->prox_isigs, 3);
    for (i = 0; i < cfg->alert_count; ++i) {
        begin(&command, CMD_ALERT);
        put_u16(&command, cfg->alerts[i].flags);
        put_osigs(&command, &cfg->alerts[i].osig, 1);
        put_command(stream, &command);
    }

    /* The end command closes every stream and carries the storage choice. */
    begin(&command, CMD_END);
    put_u8(&command, storage);
    put_command(stream, &command);
}

size_t cfg_stream_write(const cfg_state_t *cfg, uint8_t storage, uint8_t *out, size_t capacity)
{
    stream_t stream = {NULL, 0, 0, 0};

    write_stream(cfg, storage, &stream);
    if (out && stream.size <= capacity) {
        const size_t size = stream.size;

        stream.out = out;
        stream.capacity = capacity;
        /* Size and sequence number restart so the writing pass lays out exactly the frames just
           counted. */
        stream.size = 0;
        stream.seqno = 0;
        write_stream(cfg, storage, &stream);
        return size;
    }
    /* When out is null or too small the buffer is untouched and only the needed size comes back. */
    return stream.size;
}
