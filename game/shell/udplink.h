// The UDP link to the one peer of a network match.
//
// One datagram socket bound to a fixed port sends to and receives from one
// peer on the same port. Everything that crosses it is a 16-byte NetPacket
// whose first byte names its type; ordering, resends and the meaning of the
// lobby packets belong to the callers.
//
// The link only passes on what can be a packet of this game: a datagram whose
// length is not 16 bytes, or whose sender is not the peer's address and port,
// is dropped where it is read. Callers poll: NetworkPendingBytes first, then
// NetworkReceive only when a packet waits (NetworkReceive itself waits at
// most the link's receive wait, 5 seconds in the game).
//
// The plain operations act on the game's link, NetworkState; the overloads
// taking a NetworkLink let two links live in one process (tests, tools).
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/shell/tables.h"
#include "platform/udp.h"

constexpr int kNetPacketSize = 16;
// The receive wait of the game's link, in milliseconds. The game's readers
// ask NetworkPendingBytes first, so they never wait on it; tests and tools
// that read a link of their own wait on theirs.
constexpr int kNetworkReceiveWaitMs = 5000;

// NetPacket types (byte 0).
enum NetPacketType : uint8_t {
  kNetLobbySettings = 10,  // lobby: settings answer
  kNetLobbyHello = 11,     // lobby: order (hello)
  kNetLobbyJoin = 12,      // lobby: join side
  kNetQuit = 19,           // quit; carries nothing else
  kNetLobbyChara = 20,     // lobby: character choice
  kNetLobbyStage = 21,     // lobby: stage choice
  kNetStartSync = 29,      // battle opening handshake; carries nothing else
  kNetKeyInfo = 30,        // key information (KeyInfoPacket)
  kNetKeyRequest = 90,     // key-information resend request (KeyRequestPacket)
};

// One datagram. Multi-byte fields of every layout are little-endian.
struct NetPacket {
  uint8_t type;
  uint8_t body[kNetPacketSize - 1];
};
static_assert(sizeof(NetPacket) == kNetPacketSize);

// Type 30: the word for the block of d frames beginning at frame, the words of
// the blocks beginning d and 2d frames earlier (0 while frame <= 3d), each
// followed further on by a copy for checking.
struct KeyInfoPacket {
  uint8_t type;    // kNetKeyInfo
  uint8_t unused;
  ButtonWord words[3];   // blocks at frame, frame - d, frame - 2d
  ButtonWord copies[3];  // the same three words again
  uint16_t frame;
};
static_assert(sizeof(KeyInfoPacket) == kNetPacketSize);
static_assert(offsetof(KeyInfoPacket, words) == 2 && offsetof(KeyInfoPacket, copies) == 8 &&
              offsetof(KeyInfoPacket, frame) == 14);

// Type 90: the frame whose key information is wanted.
struct KeyRequestPacket {
  uint8_t type;  // kNetKeyRequest
  uint8_t unused[13];
  uint16_t frame;
};
static_assert(sizeof(KeyRequestPacket) == kNetPacketSize);
static_assert(offsetof(KeyRequestPacket, frame) == 14);

// A packet of the type with every other byte 0.
NetPacket MakeNetPacket(uint8_t type);
// The 16-bit frame at offset 14 of key information and resend requests.
uint16_t NetPacketFrame(const NetPacket& packet);
// Byte-for-byte views between the general packet and the typed layouts.
KeyInfoPacket ToKeyInfoPacket(const NetPacket& packet);
NetPacket FromKeyInfoPacket(const KeyInfoPacket& info);
KeyRequestPacket ToKeyRequestPacket(const NetPacket& packet);
NetPacket FromKeyRequestPacket(const KeyRequestPacket& request);
// A type-90 packet asking for the frame.
NetPacket MakeKeyRequestPacket(uint16_t frame);

struct NetworkLink {
  platform::UdpHandle socket = platform::kUdpInvalid;
  // Where the socket is bound: kUdpAnyAddress (every interface) in the game
  // unless the network settings name an address, so that two copies on one
  // machine can each bind their own loopback address.
  uint32_t bindAddress = platform::kUdpAnyAddress;
  platform::UdpEndpoint peer;  // the peer's address and the shared port
  bool open = false;
  int receiveWaitMs = kNetworkReceiveWaitMs;
};

// The game's link.
extern NetworkLink NetworkState;

// Puts the game's link in its closed state. Always true.
bool NetworkInit();
// A quit (type 19) is the one message that is not asked for again (the link
// closes with it): it goes out this many times at once, so that a lost
// datagram does not leave the peer waiting. The peer acts on the first.
constexpr int kNetQuitCopies = 3;
// Sends the quit's copies to the peer; the number that went out.
int NetworkSendQuit();
int NetworkSendQuit(NetworkLink& link);
// Sends the quit (its copies) when the link is open, closes it. Always true.
bool NetworkExit();
bool NetworkExit(NetworkLink& link);

// The address the next NetworkOpen binds to: a dotted IPv4 text, or null or
// empty for every interface. False (nothing changed) when the text is not a
// dotted address.
bool NetworkSetBindAddress(const char* address);
bool NetworkSetBindAddress(NetworkLink& link, const char* address);

// Opens the link to host:port, bound to the link's bind address at port.
// host is a dotted IPv4 text or a name to look up. False when the link is
// already open (it stays as it was), the host cannot be resolved, the port is
// outside 1..65535, or the socket cannot be created or bound.
bool NetworkOpen(const char* host, int port);
bool NetworkOpen(NetworkLink& link, const char* host, int port);

// Closes the socket and clears the open flag. Always true.
bool NetworkClose();
bool NetworkClose(NetworkLink& link);

bool NetworkIsOpen();

// The size of the packet waiting to be read (16), or 0 when none waits, the
// link is closed or the query fails. Datagrams that the link would drop and
// that wait in front of a packet are discarded here, so a caller that sees 0
// never blocks on them.
int NetworkPendingBytes();
int NetworkPendingBytes(NetworkLink& link);

// Sends length bytes to the peer (the game always sends 16). False when the
// link is closed or the datagram could not be sent.
bool NetworkSend(const void* buffer, int length);
bool NetworkSend(NetworkLink& link, const void* buffer, int length);
bool NetworkSendPacket(const NetPacket& packet);
bool NetworkSendPacket(NetworkLink& link, const NetPacket& packet);

// Waits up to the link's receive wait (on the platform clock; 0: only looks)
// for a packet from the peer and copies its 16 bytes to buffer. False (buffer
// untouched) when the link is closed, size is below 16, the wait or the read
// fails, or nothing but dropped datagrams arrived in time: datagrams that the
// link drops never hold it past its wait.
bool NetworkReceive(void* buffer, int size);
bool NetworkReceive(NetworkLink& link, void* buffer, int size);
