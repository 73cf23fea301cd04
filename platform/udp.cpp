/*
 * Wraps POSIX IPv4 datagram sockets, with the file descriptor itself as the handle and endpoints
 * kept in host byte order until ToSockaddr and FromSockaddr convert them. Each failure stores its
 * text in a thread-local string that UdpLastError returns. UdpReceive first waits with poll
 * through WaitReadable, then reads without blocking, so a datagram gone after the wait counts as a
 * timeout. A process-wide counter set by UdpInjectReceiveErrors turns the next receives into
 * errors.
 */
#include "platform/udp.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform {

namespace {

// One string per thread, so a failure on one thread never overwrites another's; the injection
// counter below is shared by all threads.
thread_local std::string g_lastError;
int g_injectedReceiveErrors = 0;

// With err 0 only the fixed text is kept; otherwise the strerror text follows ": ", e.g. "bind: "
// and then the text for the errno of the failed bind.
void SetError(const char* what, int err) {
  g_lastError = what;
  if (err != 0) {
    g_lastError += ": ";
    g_lastError += std::strerror(err);
  }
}

sockaddr_in ToSockaddr(const UdpEndpoint& e) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(e.address);
  sa.sin_port = htons(e.port);
  return sa;
}

UdpEndpoint FromSockaddr(const sockaddr_in& sa) {
  return UdpEndpoint{ntohl(sa.sin_addr.s_addr), ntohs(sa.sin_port)};
}

// Waits until the socket is readable. 1 ready, 0 timed out, -1 failed.
int WaitReadable(int fd, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // The deadline is fixed once, so a poll interrupted by a signal waits only the time left; a
  // negative timeout is treated as 0, one poll that does not wait.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      SetError("poll", errno);
      return -1;
    }
    if (r == 0) return 0;
    if ((p.revents & POLLNVAL) != 0) {
      SetError("poll: not an open socket", 0);
      return -1;
    }
    // POLLERR with POLLIN still has a datagram or an error for recvfrom.
    return 1;
  }
}

}  // namespace

UdpHandle UdpCreate() {
  // SOCK_CLOEXEC keeps the socket from passing into programs started with exec.
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetError("socket", errno);
    return kUdpInvalid;
  }
  return fd;
}

bool UdpBind(UdpHandle handle, uint32_t address, uint16_t port) {
  if (handle == kUdpInvalid) {
    SetError("bind: no socket", 0);
    return false;
  }
  const sockaddr_in sa = ToSockaddr(UdpEndpoint{address, port});
  if (::bind(handle, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
    SetError("bind", errno);
    return false;
  }
  return true;
}

UdpHandle UdpOpen(uint32_t bindAddress, uint16_t port) {
  const UdpHandle h = UdpCreate();
  if (h == kUdpInvalid) return kUdpInvalid;
  if (!UdpBind(h, bindAddress, port)) {
    UdpClose(h);
    return kUdpInvalid;
  }
  return h;
}

void UdpClose(UdpHandle handle) {
  if (handle != kUdpInvalid) ::close(handle);
}

UdpEndpoint UdpLocalEndpoint(UdpHandle handle) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (handle == kUdpInvalid || ::getsockname(handle, reinterpret_cast<sockaddr*>(&sa), &len) != 0 ||
      sa.sin_family != AF_INET) {
    return UdpEndpoint{};
  }
  return FromSockaddr(sa);
}

bool UdpSendTo(UdpHandle handle, const UdpEndpoint& to, const void* data, size_t size) {
  if (handle == kUdpInvalid) {
    SetError("send: no socket", 0);
    return false;
  }
  const sockaddr_in sa = ToSockaddr(to);
  ssize_t sent;
  do {
    // MSG_NOSIGNAL stops a SIGPIPE; a send interrupted by a signal is retried.
    sent = ::sendto(handle, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) {
    SetError("sendto", errno);
    return false;
  }
  if (static_cast<size_t>(sent) != size) {
    SetError("sendto: short datagram", 0);
    return false;
  }
  return true;
}

UdpStatus UdpReceive(UdpHandle handle, void* buffer, size_t size, int timeoutMs, size_t* length,
                     UdpEndpoint* from, bool peek) {
  if (handle == kUdpInvalid) {
    SetError("receive: no socket", 0);
    return UdpStatus::Error;
  }
  const int ready = WaitReadable(handle, timeoutMs);
  if (ready < 0) return UdpStatus::Error;
  if (ready == 0) return UdpStatus::Timeout;
  // Checked only after the socket is readable, so a timeout uses up no injected error and the
  // waiting datagram stays queued.
  if (g_injectedReceiveErrors > 0) {
    --g_injectedReceiveErrors;
    SetError("recvfrom (injected)", EIO);
    return UdpStatus::Error;
  }
  sockaddr_in sa{};
  socklen_t saLen = sizeof sa;
  ssize_t got;
  do {
    // MSG_TRUNC makes the result the datagram's full length even when only size bytes fit;
    // MSG_DONTWAIT turns a datagram gone since the poll into EAGAIN, reported as Timeout.
    got = ::recvfrom(handle, buffer, size, MSG_TRUNC | MSG_DONTWAIT | (peek ? MSG_PEEK : 0),
                     reinterpret_cast<sockaddr*>(&sa), &saLen);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) return UdpStatus::Timeout;
    SetError("recvfrom", errno);
    return UdpStatus::Error;
  }
  if (length != nullptr) *length = static_cast<size_t>(got);
  // A sender address that is not a full-length IPv4 one gives {0, 0}.
  if (from != nullptr) *from = (saLen >= sizeof sa && sa.sin_family == AF_INET) ? FromSockaddr(sa) : UdpEndpoint{};
  return UdpStatus::Ok;
}

std::string UdpLastError() { return g_lastError; }

bool UdpResolveHost(const char* host, uint32_t* address) {
  if (host == nullptr || host[0] == '\0' || address == nullptr) return false;
  in_addr a{};
  if (::inet_pton(AF_INET, host, &a) == 1) {
    *address = ntohl(a.s_addr);
    return true;
  }
  // Digits and dots alone are an address or nothing: no look-up turns a
  // short form such as "1.2.3" into some other address.
  if (std::strspn(host, "0123456789.") == std::strlen(host)) {
    // inet_pton takes only four decimal parts, so "1.2.3" reaches here and is refused rather than
    // looked up.
    g_lastError = "not a dotted IPv4 address";
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* list = nullptr;
  const int r = ::getaddrinfo(host, nullptr, &hints, &list);
  if (r != 0 || list == nullptr) {
    g_lastError = std::string("getaddrinfo: ") + ::gai_strerror(r);
    if (list != nullptr) ::freeaddrinfo(list);
    return false;
  }
  bool found = false;
  for (const addrinfo* p = list; p != nullptr; p = p->ai_next) {
    // The first IPv4 entry wins; the length check comes before the cast.
    if (p->ai_family == AF_INET && p->ai_addrlen >= sizeof(sockaddr_in)) {
      *address = ntohl(reinterpret_cast<const sockaddr_in*>(p->ai_addr)->sin_addr.s_addr);
      found = true;
      break;
    }
  }
  ::freeaddrinfo(list);
  if (!found) g_lastError = "getaddrinfo: no IPv4 address";
  return found;
}

// Negative counts clear it like 0.
void UdpInjectReceiveErrors(int count) { g_injectedReceiveErrors = count > 0 ? count : 0; }

}  // namespace platform
