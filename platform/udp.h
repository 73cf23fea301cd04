// IPv4 datagram sockets: open and bind, send to an address, wait for and read
// one datagram, close. Addresses are host-order values in which the text
// a.b.c.d is a·2^24 + b·2^16 + c·2^8 + d; ports are host-order numbers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The address of every interface.
constexpr uint32_t kUdpAnyAddress = 0;
// A socket handle; kUdpInvalid when there is none.
using UdpHandle = int;
constexpr UdpHandle kUdpInvalid = -1;

struct UdpEndpoint {
  uint32_t address = 0;
  uint16_t port = 0;
  bool operator==(const UdpEndpoint&) const = default;
};

enum class UdpStatus {
  Ok,       // a datagram was read
  Timeout,  // nothing arrived in time
  Error,    // the wait or the read failed (see UdpLastError)
};

// Creates an unbound datagram socket; kUdpInvalid when it cannot be created.
UdpHandle UdpCreate();
// Binds the socket to address:port (port 0: any free port). False when the
// port is in use, the address is not one of this machine's, ... The socket
// is not shared with other sockets on the same address and port.
bool UdpBind(UdpHandle handle, uint32_t address, uint16_t port);
// UdpCreate and UdpBind in one; kUdpInvalid (nothing left open) on failure.
UdpHandle UdpOpen(uint32_t bindAddress, uint16_t port);
// Closes the socket; kUdpInvalid is ignored.
void UdpClose(UdpHandle handle);
// The address and port the socket is bound to ({0, 0} on failure).
UdpEndpoint UdpLocalEndpoint(UdpHandle handle);

// Sends one datagram. True only when all size bytes went out.
bool UdpSendTo(UdpHandle handle, const UdpEndpoint& to, const void* data, size_t size);

// Waits up to timeoutMs (0: only looks) for a datagram and reads it. On Ok,
// *length is the datagram's full length (also when it was longer than size:
// only size bytes are then stored) and *from its sender. With peek the
// datagram stays queued. Nothing is written to buffer unless the result is Ok.
UdpStatus UdpReceive(UdpHandle handle, void* buffer, size_t size, int timeoutMs, size_t* length,
                     UdpEndpoint* from, bool peek = false);

// The text of the last failure of these functions on this thread.
std::string UdpLastError();

// The address of a dotted IPv4 text ("1.2.3.4", four decimal parts 0..255),
// else of the first IPv4 address the name look-up gives. False when neither;
// a text of digits and dots alone is never looked up.
bool UdpResolveHost(const char* host, uint32_t* address);

// Test hook: the next count receives fail as if the system reported an error
// (0 clears it).
void UdpInjectReceiveErrors(int count);

}  // namespace platform
