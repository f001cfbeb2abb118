/*
 * The vireo_setup calls. Each call checks its arguments against the
 * configuration, changes a working copy and keeps it only when the setup
 * stream still fits, so a failing call changes nothing.
 */
#include "vireo_setup.h"
#include "setupconfig.h"

#include <string.h>

/* The configuration every call checks against and the encoders read; it changes only through a
   successful init or commit, so a rejected call leaves it as it was. */
static struct vs_config live;
/* One shared scratch copy that a call edits between begin and commit, so only one call can be
   under way at a time. */
static struct vs_config work;

/* A working copy of the configuration for the call under way. */
static struct vs_config *begin(void)
{
    /* Copies the whole configuration, including the encoded GATT bytes, so edits to the copy can
       be thrown away by simply not committing. */
    work = live;
    return &work;
}

/* Keeps the working copy unless the setup stream grew past its limit. */
static int commit(void)
{
    /* Only the length matters here, so no output buffers are passed and setup ID 0 is used; live
       is replaced only when the whole stream still fits in VIREO_SETUP_MAX_SETUP_LENGTH. */
    if (vs_encode_setup(&work, 0, NULL, NULL, NULL) > VIREO_SETUP_MAX_SETUP_LENGTH)
        return VIREO_SETUP_STATUS_TOO_BIG;
    live = work;
    return VIREO_SETUP_STATUS_SUCCESS;
}

static int has_revision_d(void)
{
    /* The revision checks rely on the revision constants rising from B to D, the same order the
       range check in init uses. */
    return live.revision >= VIREO_SETUP_REVISION_D;
}

static int is_valid_uuid(uint32_t uuid)
{
    /* The low 16 bits select the UUID type: 1 is always accepted, and 2 upward index the vendor
       table, so with vendor_count 3 the types 2, 3 and 4 pass and 5 fails. */
    uint32_t type = uuid & 0xFFFFu;
    return type == 1u || (type >= 2u && type < 2u + live.vendor_count);
}

static int is_single_pipe_type(uint16_t type)
{
    /* Accepts exactly one set bit no higher than RX_ACK_AUTO; for example 0x0003 has two bits, so
       0x0003 & 0x0002 is nonzero and it is rejected. */
    return type != 0 && (type & (type - 1u)) == 0 && type <= VIREO_SETUP_PIPE_RX_ACK_AUTO;
}

static int needs_revision_d(uint16_t pipe_type)
{
    return pipe_type == VIREO_SETUP_PIPE_TX_BROADCAST || pipe_type == VIREO_SETUP_PIPE_RX_ACK_AUTO;
}

int vireo_setup_init(uint8_t revision, uint8_t security_level, uint16_t appearance, const int hardware[4],
                     uint8_t name_write_length)
{
    /* Inclusive upper bound for each hardware entry; each entry must lie between 0 and its limit. */
    static const int hardware_limits[4] = { 3, 7, 1, 1 };
    int i;

    /* Clearing comes before validation, so a failing init also leaves the library uninitialised,
       and every other call then returns ORDER until an init succeeds. */
    memset(&live, 0, sizeof live);
    if (revision < VIREO_SETUP_REVISION_B || revision > VIREO_SETUP_REVISION_D || !hardware
        || name_write_length > VIREO_SETUP_MAX_DEVICE_NAME)
        return VIREO_SETUP_STATUS_INVALID;
    for (i = 0; i < 4; ++i) {
        if (hardware[i] < 0 || hardware[i] > hardware_limits[i])
            return VIREO_SETUP_STATUS_INVALID;
    }
    live.revision = revision;
    live.security_level = security_level;
    live.appearance = appearance;
    for (i = 0; i < 4; ++i)
        live.hardware[i] = (uint8_t)hardware[i];
    live.name_write_length = name_write_length;
    live.initialised = 1;
    return VIREO_SETUP_STATUS_SUCCESS;
}

int vireo_setup_assign_pipe_ex(uint32_t uuid, uint16_t pipe_type, uint8_t *pipe_number)
{
    struct vs_config *c;
    if (!live.initialised)
        return VIREO_SETUP_STATUS_ORDER;
    /* Only the device name UUID may take this pipe, and only once, since has_name_pipe is never
       cleared after it is set. */
    if (!pipe_number || uuid != VS_DEVICE_NAME_UUID || !is_single_pipe_type(pipe_type) || live.has_name_pipe)
        return VIREO_SETUP_STATUS_INVALID;
    if (!has_revision_d())
        return VIREO_SETUP_STATUS_PIPE_TYPE;
    /* Pipe numbers are shared with vireo_setup_assign_pipe and start at 1, so the count is checked
       before it is incremented. */
    if (live.pipe_count >= VIREO_SETUP_MAX_PIPE_NUMBER)
        return VIREO_SETUP_STATUS_TOO_BIG;
    c = begin();
    /* This pipe is not appended to the GATT bytes; it is kept in the name_pipe fields, and its
       number is the incremented count. */
    c->pipe_count++;
    c->has_name_pipe = 1;
    c->name_pipe_number = c->pipe_count;
    c->name_pipe_type = pipe_type;
    /* The output is written only after the commit succeeds, so on failure the caller's pipe_number
       is left untouched. */
    if (commit() != VIREO_SETUP_STATUS_SUCCESS)
        return VIREO_SETUP_STATUS_TOO_BIG;
    *pipe_number = live.pipe_count;
    return VIREO_SETUP_STATUS_SUCCESS;
}

int vireo_setup_gap_set_whitelist_disable(uint8_t disable)
{
    struct vs_config *c;
    if (!live.initialised)
        return VIREO_SETUP_STATUS_ORDER;
    if (!has_revision_d())
        return VIREO_SETUP_STATUS_REVISION;
    /* Only 0 and 1 are accepted. */
    if (disable > 1)
        return VIREO_SETUP_STATUS_INVALID;
    c = begin();
    c->has_whitelist = 1;
    c->whitelist_disable = disable;
    return commit();
}

int vireo_setup_gap_set_device_name(uint8_t length, uint8_t short_length, const uint8_t *name)
{
    struct vs_config *c;
    if (!live.initialised)
        return VIREO_SETUP_STATUS_ORDER;
    /* A zero length may come with a null name; the short length can never exceed the full length. */
    if ((length > 0 && !name) || length > VIREO_SETUP_MAX_DEVICE_NAME || short_length > length)
        return VIREO_SETUP_STATUS_INVALID;
    c = begin();
    c->has_name = 1;
    c->name_length = length;
    c->short_length = short_length;
    /* Zero-filling means bytes past the new length never keep data from an earlier, longer name. */
    memset(c->name, 0, sizeof c->name);
    if (length > 0)
        memcpy(c->name, name, length);
    return commit();
}

int vireo_setup_sec_set_params(uint8_t auth_req, uint8_t io_caps, uint8_t oob, uint8_t min_key_size,
                               uint8_t max_key_size, uint16_t bond_timeout, uint8_t request_delay)
{
    struct vs_config *c;
    if (!live.initialised)
        return VIREO_SETUP_STATUS_ORDER;
    /* The key sizes must satisfy 7 <= min <= max <= 16: min 7 and max 16 pass, while min 10 and
       max 8 fail. */
    if (io_caps > 4 || oob > 1 || min_key_size < 7 || max_key_size > 16 || min_key_size > max_key_size)
        return VIREO_SETUP_STATUS_INVALID;
    c = begin();
    c->has_security = 1;
    c->auth_req = auth_req;
    c->io_caps = io_caps;
    c->oob = oob;
    c->min_key_size = min_key_size;
    c->max_key_size = max_key_size;
    c->bond_timeout = bond_timeout;
    c->request_delay = request_delay;
    return commit();
}

int vireo_setup_hw_set_window_limit(uint8_t limit, uint8_t dropped_packet_threshold, uint8_t auto_off_counter)
{
    struct vs_config *c;
    if (!live.initialised)
        return VIREO_SETUP_STATUS_ORDER;
    if (!has_revision_d())
        return VIREO_SETUP_STATUS_REVISION;
    c = begin();
    c->has_window_limit = 1;
    c->window_limit[0] = limit;
    c->window_limit[1] = dropped_packet_threshold;
    c->window_limit[2] = auto_off_counter;
    return commit();
}

int vireo_setup_hw_set_active_signal(uint8_t mode, uint8_t distance_to_tick)
{
    struct vs_config *c;
    if (!live.initialised)
        return VIREO_SETUP_STATUS_ORDER;
    /* Modes 0 to 2 are accepted; distance_to_tick is stored unchecked. */
    if (mode > 2)
        return VIREO_SETUP_STATUS_INVALID;
    c = begin();
    c->has_active_signal = 1;
    c->active_signal_mode = mode;
    c->active_signal_distance = distance_to_tick;
    return commit();
}

int vireo_setup_hw_ad_set_tx_power(uint8_t initial_power_index, int8_t offset)
{
    struct vs_config *c;
    if (!live.initialised)
        return VIREO_SETUP_STATUS_ORDER;
    /* Index range is 0 to 3; the signed offset is stored as given. */
    if (initial_power_index > 3)
        return VIREO_SETUP_STATUS_INVALID;
    c = begin();
    c->has_tx_power = 1;
    c->tx_power_index = initial_power_index;
    c->tx_power_offset = offset;
    return commit();
}

int vireo_setup_gap_set_ppcp(const uint16_t ppcp[4])
{
    struct vs_config *c;
    if (!live.initialised)
        return VIREO_SETUP_STATUS_ORDER;
    if (!ppcp)
        return VIREO_SETUP_STATUS_INVALID;
    /* The first two values are ordered only when both are set, so NO_PREFERENCE in either one
       skips the check: 40 and 20 fail, but NO_PREFERENCE and 20 pass. */
    if (ppcp[0] != VIREO_SETUP_NO_PREFERENCE && ppcp[1] != VIREO_SETUP_NO_PREFERENCE && ppcp[0] > ppcp[1])
        return VIREO_SETUP_STATUS_INVALID;
    c = begin();
    c->has_ppcp = 1;
    memcpy(c->ppcp, ppcp, sizeof c->ppcp);
    return commit();
}

int vireo_setup_assign_vs_uuids(uint8_t count, const uint8_t *table)
{
    struct vs_config *c;
    /* Vendor UUIDs must be fixed before the first service, because is_valid_uuid reads
       vendor_count, and changing it later would change which types were valid for UUIDs already
       checked. */
    if (!live.initialised || live.service_count > 0)
        return VIREO_SETUP_STATUS_ORDER;
    if (live.revision < VIREO_SETUP_REVISION_C)
        return VIREO_SETUP_STATUS_REVISION;
    if (count > 0 && !table)
        return VIREO_SETUP_STATUS_INVALID;
    if (count > VIREO_SETUP_MAX_VENDOR_UUIDS)
        return VIREO_SETUP_STATUS_TOO_BIG;
    c = begin();
    c->vendor_count = count;
    /* The table is cleared first, so entries past count are zero after a shorter table replaces a
       longer one. */
    memset(c->vendor, 0, sizeof c->vendor);
    if (count > 0)
        memcpy(c->vendor, table, (size_t)count * 16u);
    return commit();
}

int vireo_setup_add_service(uint8_t kind, uint32_t uuid, uint8_t location)
{
    struct vs_config *c;
    uint8_t payload[6];
    int status;
    if (!live.initialised)
        return VIREO_SETUP_STATUS_ORDER;
    /* Kind and location must each be 1 or 2; kind 2 counts as secondary in secondaries_included. */
    if (kind < 1 || kind > 2 || location < 1 || location > 2 || !is_valid_uuid(uuid))
        return VIREO_SETUP_STATUS_INVALID;
    if (live.service_count >= VS_MAX_SERVICES)
        return VIREO_SETUP_STATUS_TOO_BIG;
    /* Payload layout: kind, location, then the UUID big-endian, 6 bytes in all. */
    payload[0] = kind;
    payload[1] = location;
    vs_put32(payload + 2, uuid);
    c = begin();
    status = vs_append_gatt(c, VS_WORD_SERVICES, VS_OP_SERVICE, payload, sizeof payload, NULL, 0);
    if (status != VIREO_SETUP_STATUS_SUCCESS)
        return status;
    /* The service is recorded apart from its encoding so that gen_cmds can check secondaries
       against includes. */
    c->services[c->service_count].uuid = uuid;
    c->services[c->service_count].kind = kind;
    c->service_count++;
    /* A new service detaches the previous characteristic, so descriptors and pipes cannot attach
       across services until a characteristic is added here. */
    c->has_characteristic = 0;
    c->has_attribute = 0;
    return commit();
}

int vireo_setup_add_included_service(uint32_t uuid)
{
    struct vs_config *c;
    uint8_t payload[4];
    int status;
    /* An include needs an enclosing service; it is counted in the same usage word as services. */
    if (!live.initialised || live.service_count == 0)
        return VIREO_SETUP_STATUS_ORDER;
    if (!has_revision_d())
        return VIREO_SETUP_STATUS_REVISION;
    if (!is_valid_uuid(uuid))
        return VIREO_SETUP_STATUS_INVALID;
    if (live.include_count >= VS_MAX_INCLUDES)
        return VIREO_SETUP_STATUS_TOO_BIG;
    vs_put32(payload, uuid);
    c = begin();
    status = vs_append_gatt(c, VS_WORD_SERVICES, VS_OP_INCLUDE, payload, sizeof payload, NULL, 0);
    if (status != VIREO_SETUP_STATUS_SUCCESS)
        return status;
    /* Kept for secondaries_included; duplicates are stored again. */
    c->includes[c->include_count++] = uuid;
    return commit();
}

int vireo_setup_add_char_definition(uint32_t uuid, uint16_t max_length, uint8_t length_type, uint8_t format,
                                    int8_t exponent, uint16_t unit, uint8_t name_space, uint16_t description,
                                    uint16_t value_length, const uint8_t *value, uint8_t force_open)
{
    struct vs_config *c;
    /* Layout: UUID 4, max length 2, length type, format, exponent, unit 2, name space, description
       2, value length 2 and force_open, 17 bytes in all. */
    uint8_t payload[17];
    uint8_t *p = payload;
    int status;
    if (!live.initialised || live.service_count == 0)
        return VIREO_SETUP_STATUS_ORDER;
    /* The initial value cannot exceed max_length, and a zero-length value may come with a null
       pointer. */
    if (!is_valid_uuid(uuid) || max_length > VIREO_SETUP_MAX_VALUE_LENGTH || length_type < 1 || length_type > 2
        || format > 27 || value_length > max_length || (value_length > 0 && !value) || force_open > 1)
        return VIREO_SETUP_STATUS_INVALID;
    p = vs_put32(p, uuid);
    p = vs_put16(p, max_length);
    *p++ = length_type;
    *p++ = format;
    *p++ = (uint8_t)exponent;
    p = vs_put16(p, unit);
    *p++ = name_space;
    p = vs_put16(p, description);
    p = vs_put16(p, value_length);
    *p++ = force_open;
    c = begin();
    /* The payload length is taken from the write position, and the initial value follows as DATA
       messages counted in the characteristics word. */
    status = vs_append_gatt(c, VS_WORD_CHARACTERISTICS, VS_OP_CHARACTERISTIC, payload, (uint8_t)(p - payload),
                            value, value_length);
    if (status != VIREO_SETUP_STATUS_SUCCESS)
        return status;
    /* Makes this characteristic the target of following descriptors and pipes. */
    c->has_characteristic = 1;
    c->has_attribute = 1;
    c->attribute_uuid = uuid;
    c->attribute_max_length = max_length;
    return commit();
}

int vireo_setup_assign_pipe(uint16_t pipe_type, uint8_t *pipe_number)
{
    struct vs_config *c;
    uint8_t payload[7];
    uint8_t *p = payload;
    int status;
    /* A pipe attaches to the most recent characteristic or descriptor, so one must exist in the
       current service. */
    if (!live.initialised || !live.has_attribute)
        return VIREO_SETUP_STATUS_ORDER;
    if (!pipe_number || !is_single_pipe_type(pipe_type))
        return VIREO_SETUP_STATUS_INVALID;
    if (needs_revision_d(pipe_type) && !has_revision_d())
        return VIREO_SETUP_STATUS_PIPE_TYPE;
    /* The check uses the attribute's maximum length rather than its initial value length. */
    if (live.attribute_max_length > VIREO_SETUP_MAX_PIPE_VALUE_LENGTH)
        return VIREO_SETUP_STATUS_PIPE_ON_LONG_VALUE;
    if (live.pipe_count >= VIREO_SETUP_MAX_PIPE_NUMBER)
        return VIREO_SETUP_STATUS_TOO_BIG;
    *p++ = (uint8_t)(live.pipe_count + 1);
    /* Payload layout: pipe number, pipe type 2 bytes, and attribute UUID 4 bytes, 7 bytes in all. */
    p = vs_put16(p, pipe_type);
    p = vs_put32(p, live.attribute_uuid);
    c = begin();
    status = vs_append_gatt(c, VS_WORD_PIPES, VS_OP_PIPE, payload, (uint8_t)(p - payload), NULL, 0);
    if (status != VIREO_SETUP_STATUS_SUCCESS)
        return status;
    c->pipe_count++;
    status = commit();
    /* The number is returned only when the stream still fits, and it is read from live after the
       commit. */
    if (status == VIREO_SETUP_STATUS_SUCCESS)
        *pipe_number = live.pipe_count;
    return status;
}

int vireo_setup_add_char_descriptor(uint32_t uuid, uint16_t max_length, uint8_t length_type, uint16_t length,
                                    const uint8_t *data, uint8_t force_open)
{
    struct vs_config *c;
    /* Layout: UUID 4, max length 2, length type, length 2 and force_open, 10 bytes in all. */
    uint8_t payload[10];
    uint8_t *p = payload;
    int status;
    /* Descriptors need a characteristic in the current service; has_characteristic stays set, so
       several descriptors may follow one characteristic. */
    if (!live.initialised || !live.has_characteristic)
        return VIREO_SETUP_STATUS_ORDER;
    if (!is_valid_uuid(uuid) || max_length > VIREO_SETUP_MAX_VALUE_LENGTH || length_type < 1 || length_type > 2
        || length > max_length || (length > 0 && !data) || force_open > 1)
        return VIREO_SETUP_STATUS_INVALID;
    p = vs_put32(p, uuid);
    p = vs_put16(p, max_length);
    *p++ = length_type;
    p = vs_put16(p, length);
    *p++ = force_open;
    c = begin();
    status = vs_append_gatt(c, VS_WORD_DESCRIPTORS, VS_OP_DESCRIPTOR, payload, (uint8_t)(p - payload), data,
                            length);
    if (status != VIREO_SETUP_STATUS_SUCCESS)
        return status;
    /* Later pipes now attach to this descriptor instead of its characteristic. */
    c->has_attribute = 1;
    c->attribute_uuid = uuid;
    c->attribute_max_length = max_length;
    return commit();
}

/* AD types the library writes itself: flags, service lists, local names, TX
 * power level, slave connection interval range, solicitation, service data. */
static int is_library_ad_type(uint8_t type)
{
    return (type >= 0x01 && type <= 0x0A) || type == 0x12 || type == 0x14 || type == 0x15 || type == 0x16;
}

int vireo_setup_ad_add_custom_type(uint8_t ad_type, uint8_t length, const uint8_t *value)
{
    struct vs_config *c;
    struct vs_custom_type *custom;
    if (!live.initialised)
        return VIREO_SETUP_STATUS_ORDER;
    if (!has_revision_d())
        return VIREO_SETUP_STATUS_REVISION;
    /* Type 0 and the types the library writes itself are refused with AD_TYPE rather than INVALID. */
    if (ad_type == 0 || is_library_ad_type(ad_type))
        return VIREO_SETUP_STATUS_AD_TYPE;
    /* A full table is INVALID, while an over-long value is TOO_BIG. */
    if ((length > 0 && !value) || live.custom_count >= VIREO_SETUP_MAX_CUSTOM_AD_TYPES)
        return VIREO_SETUP_STATUS_INVALID;
    if (length > VIREO_SETUP_MAX_CUSTOM_AD_VALUE)
        return VIREO_SETUP_STATUS_TOO_BIG;
    c = begin();
    /* Types are appended in call order; that position is the bit a custom-field selection mask
       uses. */
    custom = &c->custom[c->custom_count++];
    custom->ad_type = ad_type;
    custom->length = length;
    if (length > 0)
        memcpy(custom->value, value, length);
    return commit();
}

/* TOO_BIG when one of the six advertising packets of the working copy is
 * over the packet limit. */
static int check_packets(const struct vs_config *c)
{
    int packet;
    for (packet = 0; packet < VS_PACKETS; ++packet) {
        /* Run on the working copy before commit, so an oversized selection is refused and live
           keeps its earlier selection. */
        if (vs_packet_length(c, packet) > VIREO_SETUP_MAX_AD_PACKET)
            return VIREO_SETUP_STATUS_TOO_BIG;
    }
    return VIREO_SETUP_STATUS_SUCCESS;
}

int vireo_setup_ad_select_custom_fields(uint8_t *bonded_ad, uint8_t *bonded_scan, uint8_t *general_ad,
                                        uint8_t *general_scan, uint8_t *broadcast_ad, uint8_t *broadcast_scan)
{
    /* This order of pointers matches the packet numbering that vs_packet_length takes. */
    const uint8_t *masks[VS_PACKETS] = { bonded_ad, bonded_scan, general_ad, general_scan, broadcast_ad,
                                         broadcast_scan };
    /* Bit i may be set only when i < custom_count: with 3 types added this is 0x07, so a mask of
       0x09 is rejected because of bit 3. */
    const unsigned added = (1u << live.custom_count) - 1u;
    struct vs_config *c;
    int i;
    if (!live.initialised)
        return VIREO_SETUP_STATUS_ORDER;
    if (!has_revision_d())
        return VIREO_SETUP_STATUS_REVISION;
    for (i = 0; i < VS_PACKETS; ++i) {
        /* All six pointers are required; only the bytes they point to are read, never written. */
        if (!masks[i] || (*masks[i] & ~added) != 0)
            return VIREO_SETUP_STATUS_INVALID;
    }
    c = begin();
    c->has_custom_fields = 1;
    for (i = 0; i < VS_PACKETS; ++i)
        c->custom_fields[i] = *masks[i];
    if (check_packets(c) != VIREO_SETUP_STATUS_SUCCESS)
        return VIREO_SETUP_STATUS_TOO_BIG;
    return commit();
}

int vireo_setup_ad_set_svcuuids(uint8_t local_count, const uint32_t *local, uint8_t remote_count,
                                const uint32_t *remote)
{
    struct vs_config *c;
    uint8_t i;
    if (!live.initialised)
        return VIREO_SETUP_STATUS_ORDER;
    /* A zero count may come with a null pointer. */
    if ((local_count > 0 && !local) || (remote_count > 0 && !remote))
        return VIREO_SETUP_STATUS_INVALID;
    if (local_count > VIREO_SETUP_MAX_AD_SERVICES || remote_count > VIREO_SETUP_MAX_AD_SERVICES)
        return VIREO_SETUP_STATUS_TOO_BIG;
    /* Every UUID is checked before anything is copied, so one bad entry leaves the earlier lists
       in place. */
    for (i = 0; i < local_count; ++i) {
        if (!is_valid_uuid(local[i]))
            return VIREO_SETUP_STATUS_INVALID;
    }
    for (i = 0; i < remote_count; ++i) {
        if (!is_valid_uuid(remote[i]))
            return VIREO_SETUP_STATUS_INVALID;
    }
    c = begin();
    c->has_ad_services = 1;
    c->local_count = local_count;
    c->remote_count = remote_count;
    if (local_count > 0)
        memcpy(c->local, local, local_count * sizeof *local);
    if (remote_count > 0)
        memcpy(c->remote, remote, remote_count * sizeof *remote);
    return commit();
}

int vireo_setup_ad_select_fields(uint32_t *bonded_ad, uint32_t *bonded_scan, uint32_t *general_ad,
                                 uint32_t *general_scan, uint32_t *broadcast_ad, uint32_t *broadcast_scan)
{
    const uint32_t *masks[VS_PACKETS] = { bonded_ad, bonded_scan, general_ad, general_scan, broadcast_ad,
                                          broadcast_scan };
    struct vs_config *c;
    int i;
    if (!live.initialised)
        return VIREO_SETUP_STATUS_ORDER;
    /* Unlike the custom-field selection, any bit pattern is accepted here, and no revision is
       required; only the packet sizes limit the choice. */
    for (i = 0; i < VS_PACKETS; ++i) {
        if (!masks[i])
            return VIREO_SETUP_STATUS_INVALID;
    }
    c = begin();
    c->has_fields = 1;
    for (i = 0; i < VS_PACKETS; ++i)
        c->fields[i] = *masks[i];
    if (check_packets(c) != VIREO_SETUP_STATUS_SUCCESS)
        return VIREO_SETUP_STATUS_TOO_BIG;
    return commit();
}

/* Every secondary service must be named by an include. */
static int secondaries_included(void)
{
    uint16_t s, i;
    for (s = 0; s < live.service_count; ++s) {
        int included = 0;
        /* Only kind 2 services need an include; with no secondaries the check passes. */
        if (live.services[s].kind != 2)
            continue;
        /* Linear search over the includes; any include with the same UUID satisfies the check,
           whichever service it sits in. */
        for (i = 0; i < live.include_count && !included; ++i)
            included = live.includes[i] == live.services[s].uuid;
        if (!included)
            return 0;
    }
    return 1;
}

int vireo_setup_gen_cmds(uint8_t storage, uint32_t setup_id, uint16_t *length, uint8_t *buffer, uint16_t *usage,
                         uint8_t reserved)
{
    uint32_t needed;
    if (!live.initialised)
        return VIREO_SETUP_STATUS_ORDER;
    /* The reserved byte must be 0; length is needed both as buffer size and as the output length. */
    if ((storage != VIREO_SETUP_STORAGE_SETUP && storage != VIREO_SETUP_STORAGE_LOCK) || !length || reserved != 0)
        return VIREO_SETUP_STATUS_INVALID;
    if (!secondaries_included())
        return VIREO_SETUP_STATUS_SECONDARY_NOT_INCLUDED;
    /* First pass measures only; a null buffer makes the call a size query that sets *length and
       returns SUCCESS. */
    needed = storage == VIREO_SETUP_STORAGE_SETUP ? vs_encode_setup(&live, setup_id, NULL, NULL, NULL)
                                                  : vs_encode_lock(&live, setup_id, NULL);
    if (buffer) {
        /* On NO_ROOM, *length keeps the caller's value and does not report the size needed: 100 in
           with 120 needed returns NO_ROOM and leaves 100. */
        if (*length < needed)
            return VIREO_SETUP_STATUS_NO_ROOM;
        if (storage == VIREO_SETUP_STORAGE_SETUP)
            vs_encode_setup(&live, setup_id, buffer, NULL, NULL);
        else
            vs_encode_lock(&live, setup_id, buffer);
    }
    *length = (uint16_t)needed;
    /* The usage words always come from the setup stream, even when the lock stream was asked for. */
    if (usage)
        vs_encode_setup(&live, setup_id, NULL, usage, NULL);
    return VIREO_SETUP_STATUS_SUCCESS;
}
