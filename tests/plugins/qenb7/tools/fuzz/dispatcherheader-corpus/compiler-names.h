typedef enum handle_dispatch_msg_t{
	HANDLE_A,
	__LINE__,
	_Pragma,
	NB_MAX_MSG
}handle_dispatch_msg_t;

extern void on_a (void);

#define MESSAGE_TABLE_INITIALIZER {\
	{1, {on_a}},\
	{2, {__func__, __attribute__}},\
	{1, {_Subscriber}},\
}
