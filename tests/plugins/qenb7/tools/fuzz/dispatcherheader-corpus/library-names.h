typedef enum handle_dispatch_msg_t{
	printf,
	HANDLE_B,
	size_t,
	INT8_MAX,
	NB_MAX_MSG
}handle_dispatch_msg_t;

extern void on_a (uint8_t, uint8_t *);

#define MESSAGE_TABLE_INITIALIZER {\
	{0, NULL, 2, {on_NULL_event, NULL, on_a}},\
	{0, NULL, 1, {memcpy}},\
	{0, NULL, 1, {main}},\
	{0, NULL, 1, {offsetof}},\
}
