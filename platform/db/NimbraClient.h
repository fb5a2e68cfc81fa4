#pragma once
// The program's Nimbra client: the transport behind NimbraServer (NimbraProtocol.md).
//
// It logs in over a NimbraChannel, turns SQL calls into requests, and streams results as
// record sets: a row source holds one batch of rows at a time and asks the server for the
// next while the record set steps, so a large result never travels as one message and
// several results can be open on one connection. A row source whose connection closed or
// broke reports itself detached (RecordSet keeps the rows it has, with the reason).

#include "platform/db/NimbraServer.h"

#include <memory>

// Connects and logs in with the server's fields; nullptr with code and message on failure.
std::unique_ptr<NimbraTransport> openNimbraTransport(const NimbraServer& server, int& errorCode, QString& errorMessage);
