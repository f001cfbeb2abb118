typedef enum handle_dispatch_msg_t{
	HANDLE_A,
	NULL_HANDLE,
	HANDLE_A_IS_DEFINED,
	NULL,
	uint8_t,
	on_a,
	HANDLE_A,
	NB_MAX_MSG
}handle_dispatch_msg_t;

extern void on_a (void);

#define MESSAGE_TABLE_INITIALIZER {\
	{2, {on_a, HANDLE_A}},\
	{1, {MESSAGE_TABLE_INITIALIZER}},\
	{1, {dispatch_msg_macro, loc_size}},\
}

typedef enum handle_dispatch_msg_t{
	on_a,
