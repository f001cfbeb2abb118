typedef enum handle_dispatch_msg_t{
	printf,
	_private_handle,
	HANDLE__LINE__,
	NB_MAX_MSG
}handle_dispatch_msg_t;

extern void on_NULL_event (uint8_t, uint8_t *);

#define MESSAGE_TABLE_INITIALIZER {\
	{0, NULL, 2, {on_NULL_event, NULL, on__Pragma}},\
	{0, NULL, 1, {NULL_handler}},\
	{0, NULL, 1, {size_t_ready}},\
}
