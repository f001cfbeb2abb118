typedef enum handle_dispatch_msg_t{
	HANDLE_A,
	HANDLE_B,
	HANDLE_DEFAULT_3,
	NB_MAX_MSG
}handle_dispatch_msg_t;

extern void on_shared (uint8_t, uint8_t *);

#define MESSAGE_TABLE_INITIALIZER {\
	{0, NULL, 2, {on_shared, NULL, on_shared}},\
	{0, NULL, 1, {on_shared, NULL, NULL}},\
}

typedef enum handle_dispatch_msg_t{
	HANDLE_C,
	HANDLE_D,
