HRESULT __stdcall IStorage_RemoteCopyTo_Proxy(
IStorage* This,
DWORD ciidExclude,
const IID *rgiidExclude,
SNB snbExclude,
IStorage *pstgDest);
void __stdcall IStorage_RemoteCopyTo_Stub(
IRpcStubBuffer* This,
IRpcChannelBuffer* pRpcChannelBuffer,
PRPC_MESSAGE pRpcMessage,
DWORD* pdwStubPhase);
HRESULT __stdcall IStorage_RemoteEnumElements_Proxy(
IStorage* This,
DWORD reserved1,
ULONG cbReserved2,
byte *reserved2,
DWORD reserved3,
IEnumSTATSTG **ppenum);
void __stdcall IStorage_RemoteEnumElements_Stub(
IRpcStubBuffer* This,
IRpcChannelBuffer* pRpcChannelBuffer,
PRPC_MESSAGE pRpcMessage,
DWORD* pdwStubPhase);
HRESULT __stdcall IStorage_OpenStream_Proxy(
IStorage* This,
const OLECHAR *pwcsName,
void *reserved1,
DWORD grfMode,
DWORD reserved2,
IStream **ppstm);
HRESULT __stdcall IStorage_OpenStream_Stub(
IStorage* This,
const OLECHAR *pwcsName,
ULONG cbReserved1,
byte *reserved1,
DWORD grfMode,
DWORD reserved2,
IStream **ppstm);
HRESULT __stdcall IStorage_CopyTo_Proxy(
IStorage* This,
DWORD ciidExclude,
