#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later

"""A loopback stand-in for Allegro's sign-in, API and upload hosts, for the tests.

It follows the documented contract and checks every request: the method and path, the headers
(Accept, Content-Type, Authorization Basic for sign-in and Bearer for the API, Accept-Language) and
the body. What is wrong is answered as Allegro would and also recorded under "violations", which
the tests read from GET /_test/state with everything else the server saw; POST /_test/config
changes settings of the configuration while it runs.

Usage: allegro_test_server.py CONFIG.json — prints "PORT <n>" once it listens (the port chosen by
the system), then serves until POST /_test/stop or two idle minutes.
"""

import base64
import gzip
import hashlib
import json
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

API_TYPE = "application/vnd.allegro.public.v1+json"
DEVICE_GRANT = "urn:ietf:params:oauth:grant-type:device_code"

with open(sys.argv[1], encoding="utf-8") as f:
    CONFIG = json.load(f)

LOCK = threading.Lock()
STATE = {
    "violations": [],
    "requests": [],
    "patches": {},          # offer id -> list of bodies (parsed), every attempt
    "patchCount": {},       # offer id -> attempts
    # {"kind": "link"|"bytes", "url"/"type"/"size", "ai", "location"}; for bytes also the
    # picture's "width", "height", "metadata" (exif, gps, xmp, icc, iptc, comment, PNG chunks)
    # and the "sha256" of the bytes
    "uploads": [],
    "devicePolls": 0,
    "refreshes": [],        # refresh tokens presented
    "operations": {},
    "translationPatches": {},  # "offer/language" -> list of bodies (parsed)
    "translationDeletes": [],  # "offer/language"
}
LANGUAGES = ("cs-CZ", "sk-SK", "hu-HU", "en-US", "uk-UA")
OFFERS = {k: dict(v) for k, v in CONFIG.get("offers", {}).items()}
for offer in OFFERS.values():
    offer.setdefault("images", [])
    offer.setdefault("description", {"sections": []})
    offer.setdefault("patch", [])
    # How GET answers, one entry per request ("ok" once the list is used up): "html" (a portal's
    # page), "noImages", "noDescription", "huge" (17 MiB of JSON), "bomb" (gzip of 64 MiB),
    # "deep" (a description nested 100,000 levels),
    # "redirect" (302 to a page that is the offer), "validation" (the offer with
    # "validationErrors").
    offer.setdefault("get", [])
    # language -> {"description": {"sections": …}, "type": "AUTO"|"MANUAL", "title": …}; the
    # machine's text of each language is what a DELETE brings back.
    offer.setdefault("translations", {})
    offer.setdefault("translationPatch", {})
    offer["machine"] = {lang: dict(t) for lang, t in offer["translations"].items()}
TOKENS = {"access": set(), "refresh": set()}
if "tokens" in CONFIG:
    TOKENS["access"].add(CONFIG["tokens"]["access"])
    TOKENS["refresh"].add(CONFIG["tokens"]["refresh"])
COUNTERS = {"tokens": 0, "uploads": 0, "operations": 0, "trace": 0}
LAST_REQUEST = [time.monotonic()]
EXPIRE_ONCE = [CONFIG.get("expireAccessOnce", False)]


def violation(text):
    STATE["violations"].append(text)


def read_picture(raw):
    """The type, size and metadata of an uploaded picture, read from its bytes as Allegro's
    picture server would: JPEG segments up to the scan, PNG chunks up to the pixels."""
    found = {"type": "", "width": 0, "height": 0, "metadata": []}
    if raw.startswith(b"\xff\xd8\xff"):
        found["type"] = "image/jpeg"
        at = 2
        while at + 4 <= len(raw) and raw[at] == 0xFF:
            marker, length = raw[at + 1], int.from_bytes(raw[at + 2:at + 4], "big")
            body = raw[at + 4:at + 2 + length]
            if marker == 0xE1 and body.startswith(b"Exif"):
                found["metadata"].append("exif")
            elif marker == 0xE1:
                found["metadata"].append("xmp")
            elif marker == 0xE2 and body.startswith(b"ICC_PROFILE"):
                found["metadata"].append("icc")
            elif marker == 0xED:
                found["metadata"].append("iptc")
            elif marker == 0xFE:
                found["metadata"].append("comment")
            elif marker in (0xC0, 0xC1, 0xC2) and len(body) >= 5:
                found["height"] = int.from_bytes(body[1:3], "big")
                found["width"] = int.from_bytes(body[3:5], "big")
            if marker == 0xDA:
                break
            at += 2 + length
        if b"GPS" in raw[:at]:
            found["metadata"].append("gps")
    elif raw.startswith(b"\x89PNG\r\n\x1a\n"):
        found["type"] = "image/png"
        at = 8
        while at + 8 <= len(raw):
            length, name = int.from_bytes(raw[at:at + 4], "big"), raw[at + 4:at + 8]
            if name == b"IHDR":
                found["width"] = int.from_bytes(raw[at + 8:at + 12], "big")
                found["height"] = int.from_bytes(raw[at + 12:at + 16], "big")
            elif name in (b"eXIf", b"tEXt", b"iTXt", b"zTXt", b"iCCP"):
                found["metadata"].append(name.decode())
            elif name == b"IDAT":
                break
            at += 12 + length
    elif raw[:4] == b"RIFF" and raw[8:12] == b"WEBP":
        found["type"] = "image/webp"
    return found


def new_pair():
    COUNTERS["tokens"] += 1
    n = COUNTERS["tokens"]
    pair = {"access_token": "access-%d" % n, "refresh_token": "refresh-%d" % n,
            "expires_in": 43199, "scope": "allegro:api:sale:offers:write", "token_type": "bearer"}
    TOKENS["access"].add(pair["access_token"])
    TOKENS["refresh"].add(pair["refresh_token"])
    return pair


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    # --- answers -----------------------------------------------------------------------------

    def answer(self, status, body=None, headers=None, content_type=API_TYPE):
        data = b"" if body is None else json.dumps(body).encode("utf-8")
        self.send_response(status)
        COUNTERS["trace"] += 1
        self.send_header("Trace-Id", "trace-%d" % COUNTERS["trace"])
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        if body is not None:
            self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def raw_answer(self, status, data, content_type, headers=None):
        self.send_response(status)
        COUNTERS["trace"] += 1
        self.send_header("Trace-Id", "trace-%d" % COUNTERS["trace"])
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def errors(self, status, code, message, path="", user_message=None):
        self.answer(status, {"errors": [{"code": code, "message": message, "path": path,
                                         "userMessage": user_message
                                         or CONFIG.get("userMessages", {}).get(code) or message,
                                         "details": None, "metadata": {}}]})

    # --- checks ------------------------------------------------------------------------------

    def body(self):
        length = int(self.headers.get("Content-Length", "0"))
        return self.rfile.read(length) if length else b""

    def expect_header(self, name, value):
        if self.headers.get(name) != value:
            violation("%s %s: %s is %r, expected %r" % (self.command, self.path, name,
                                                         self.headers.get(name), value))
            return False
        return True

    def basic_ok(self):
        expected = "Basic " + base64.b64encode(
            ("%s:%s" % (CONFIG["clientId"], CONFIG["clientSecret"])).encode()).decode()
        ok = self.expect_header("Authorization", expected)
        ok = self.expect_header("Content-Type", "application/x-www-form-urlencoded") and ok
        if not ok:
            self.answer(401, {"error": "invalid_client", "error_description": "Bad client"},
                        content_type="application/json")
        return ok

    def bearer_ok(self, body_type=API_TYPE):
        auth = self.headers.get("Authorization", "")
        ok = self.expect_header("Accept", API_TYPE)
        ok = self.expect_header("Accept-Language", "pl-PL") and ok
        if body_type is not None:
            ok = self.expect_header("Content-Type", body_type) and ok
        if not ok:
            self.errors(400, "BAD_REQUEST", "Bad headers")
            return False
        if not auth.startswith("Bearer ") or auth[7:] not in TOKENS["access"]:
            self.answer(401, {"error": "invalid_token"}, content_type="application/json")
            return False
        if EXPIRE_ONCE[0] and auth[7:] == CONFIG.get("tokens", {}).get("access"):
            EXPIRE_ONCE[0] = False
            TOKENS["access"].discard(auth[7:])
            self.answer(401, {"error": "invalid_token"}, content_type="application/json")
            return False
        return True

    # --- routes ------------------------------------------------------------------------------

    def handle_one(self):
        LAST_REQUEST[0] = time.monotonic()
        url = urllib.parse.urlsplit(self.path)
        path = url.path
        raw = self.body()
        with LOCK:
            STATE["requests"].append({"method": self.command, "path": path,
                                      "at": time.monotonic()})
            if path == "/_test/state":
                return self.answer(200, STATE, content_type="application/json")
            if path == "/_test/config":
                CONFIG.update(json.loads(raw))
                return self.answer(200, {}, content_type="application/json")
            if path == "/_test/stop":
                self.answer(200, {})
                threading.Thread(target=self.server.shutdown, daemon=True).start()
                return None
            if self.command == "POST" and path == "/auth/oauth/device":
                return self.device(raw)
            if self.command == "POST" and path == "/auth/oauth/token":
                return self.token(raw)
            if path == "/me" and self.command == "GET":
                if self.bearer_ok(None):
                    self.answer(200, {"id": "1", "login": CONFIG.get("login", "sprzedawca")})
                return None
            if path == "/sale/images" and self.command == "POST":
                return self.upload(raw, urllib.parse.parse_qs(url.query))
            if path == "/sale/offers" and self.command == "GET":
                return self.offer_list(urllib.parse.parse_qs(url.query))
            parts = path.strip("/").split("/")
            if parts[:2] == ["sale", "offers"] and len(parts) in (4, 5) \
                    and parts[3] == "translations":
                return self.translations(parts[2], parts[4] if len(parts) == 5 else None,
                                         urllib.parse.parse_qs(url.query), raw)
            if parts[:2] == ["sale", "product-offers"] and len(parts) >= 3:
                offer = OFFERS.get(parts[2])
                if len(parts) == 5 and parts[3] == "operations" and self.command == "GET":
                    return self.operation(parts[2], parts[4])
                if len(parts) == 3 and self.command == "GET":
                    if not self.bearer_ok(None):
                        return None
                    if offer is None:
                        return self.errors(404, "NOT_FOUND", "Offer not found")
                    return self.offer_get(parts[2], offer)
                if len(parts) == 3 and self.command == "PATCH":
                    return self.patch(parts[2], offer, raw)
            if path.startswith("/redirected/"):
                # Where a followed redirect would land: a good offer, which must never be read.
                violation("redirect followed: %s" % path)
                offer = OFFERS.get(path.split("/")[-1], {})
                return self.answer(200, {"id": "1", "images": offer.get("images", []),
                                         "description": {"sections": []}})
            violation("unexpected %s %s" % (self.command, self.path))
            return self.errors(404, "NOT_FOUND", "No such resource")

    def offer_get(self, offer_id, offer):
        mode = offer["get"].pop(0) if offer["get"] else "ok"
        whole = {"id": offer_id, "name": offer.get("name", ""), "images": offer["images"],
                 "description": offer["description"]}
        if "validation" in offer:
            whole["validation"] = offer["validation"]
        if mode == "html":
            return self.raw_answer(200, b"<html><body>Zaloguj si\xc4\x99 do sieci</body></html>",
                                   "text/html")
        if mode == "deep":
            nested = "[" * 100000 + "]" * 100000
            data = ('{"id":"%s","images":[],"description":{"sections":%s}}'
                    % (offer_id, nested)).encode()
            return self.raw_answer(200, data, API_TYPE)
        if mode == "noImages":
            del whole["images"]
        if mode == "noDescription":
            whole["description"] = None
        if mode == "huge":
            whole["name"] = "x" * (17 * 1024 * 1024)
        if mode == "bomb":
            data = gzip.compress(b" " * (64 * 1024 * 1024) + json.dumps(whole).encode(), 9)
            return self.raw_answer(200, data, API_TYPE, {"Content-Encoding": "gzip"})
        if mode == "redirect":
            return self.answer(302, {}, {"Location": "/redirected/%s" % offer_id})
        if mode == "validation":
            whole["validation"] = {"errors": CONFIG.get("validationErrors", []),
                                   "validatedAt": "2027-01-03T12:00:00.000Z"}
        return self.answer(200, whole)

    def offer_list(self, query):
        if not self.bearer_ok(None):
            return None
        name = query.get("name", [""])[0].lower()
        limit = int(query.get("limit", ["20"])[0])
        offset = int(query.get("offset", ["0"])[0])
        found = [{"id": key, "name": offer.get("name", ""),
                  "primaryImage": {"url": offer["images"][0]} if offer["images"] else None}
                 for key, offer in sorted(OFFERS.items())
                 if name in offer.get("name", "").lower()]
        page = found[offset:offset + limit]
        return self.answer(200, {"offers": page, "count": len(page), "totalCount": len(found)})

    def device(self, raw):
        if not self.basic_ok():
            return None
        form = urllib.parse.parse_qs(raw.decode())
        if form.get("client_id") != [CONFIG["clientId"]]:
            violation("device: client_id %r" % form.get("client_id"))
        self.answer(200, {"device_code": "device-code-1", "user_code": "ABC-DEF-GHI",
                          "verification_uri": "https://allegro.invalid/skojarz-aplikacje",
                          "verification_uri_complete":
                              "https://allegro.invalid/skojarz-aplikacje?code=ABCDEFGHI",
                          "expires_in": CONFIG.get("device", {}).get("expiresIn", 3600),
                          "interval": CONFIG.get("device", {}).get("interval", 5)},
                    content_type="application/json")
        return None

    def token(self, raw):
        if not self.basic_ok():
            return None
        form = urllib.parse.parse_qs(raw.decode())
        grant = form.get("grant_type", [""])[0]
        if grant == DEVICE_GRANT:
            if form.get("device_code") != ["device-code-1"]:
                violation("token: device_code %r" % form.get("device_code"))
                return self.answer(400, {"error": "invalid_request"},
                                   content_type="application/json")
            STATE["devicePolls"] += 1
            device = CONFIG.get("device", {})
            script = device.get("answers", ["authorization_pending", "approve"])
            step = script[min(STATE["devicePolls"], len(script)) - 1]
            if step == "approve":
                return self.answer(200, new_pair(), content_type="application/json")
            return self.answer(400, {"error": step}, content_type="application/json")
        if grant == "refresh_token":
            presented = form.get("refresh_token", [""])[0]
            STATE["refreshes"].append(presented)
            if presented not in TOKENS["refresh"]:
                return self.answer(400, {"error": "invalid_grant",
                                         "error_description": "Invalid refresh token"},
                                   content_type="application/json")
            # The old refresh token stops working.
            TOKENS["refresh"].discard(presented)
            return self.answer(200, new_pair(), content_type="application/json")
        violation("token: grant_type %r" % grant)
        return self.answer(400, {"error": "unsupported_grant_type"},
                           content_type="application/json")

    def upload(self, raw, query):
        content_type = self.headers.get("Content-Type", "")
        if content_type == API_TYPE:
            if not self.bearer_ok(API_TYPE):
                return None
            try:
                body = json.loads(raw)
                url = body["url"]
            except (ValueError, KeyError, TypeError):
                violation("link upload: body %r" % raw[:200])
                return self.errors(400, "BAD_REQUEST", "Bad body")
            ai = body.get("isAiCoCreated", False)
            if not isinstance(ai, bool) or set(body) - {"url", "isAiCoCreated"}:
                violation("link upload: body %r" % raw[:200])
            if "odrzuc" in url:
                return self.errors(422, "IMAGE_TOO_SMALL", "Image too small", "url",
                                   "Zdjęcie jest za małe (najmniej 500 px).")
            kind, detail = "link", {"url": url, "ai": ai is True}
        elif content_type in ("image/jpeg", "image/png", "image/webp"):
            if not self.bearer_ok(content_type):
                return None
            ai = query.get("isAiCoCreated", ["false"])
            if ai not in (["true"], ["false"]) or set(query) - {"isAiCoCreated"}:
                violation("byte upload: query %r" % query)
            picture = read_picture(raw)
            if picture["type"] != content_type:
                violation("byte upload: %s sent as %s" % (picture["type"], content_type))
                return self.errors(415, "UNSUPPORTED_MEDIA_TYPE", "Unsupported media type")
            if 0 < max(picture["width"], picture["height"]) < 500:
                return self.errors(422, "IMAGE_TOO_SMALL", "Image too small", "",
                                   "Zdjęcie jest za małe (najmniej 500 px).")
            kind, detail = "bytes", {"type": content_type, "size": len(raw), "ai": ai == ["true"],
                                     "sha256": hashlib.sha256(raw).hexdigest()}
            detail.update(picture)
        else:
            violation("upload: Content-Type %r" % content_type)
            return self.errors(415, "UNSUPPORTED_MEDIA_TYPE", "Unsupported media type")
        COUNTERS["uploads"] += 1
        # "pictureHost": the sandbox's, or a foreign one an answer must not be trusted with.
        location = "https://%s/original/%s/%d" % (CONFIG.get("pictureHost", "a.allegroimg.com"),
                                                  kind, COUNTERS["uploads"])
        detail.update({"kind": kind, "location": location})
        STATE["uploads"].append(detail)
        return self.answer(201, {"location": location, "expiresAt": "2999-01-01T00:00:00.000Z"})

    def patch(self, offer_id, offer, raw):
        if not self.bearer_ok(API_TYPE):
            return None
        if offer is None:
            return self.errors(404, "NOT_FOUND", "Offer not found")
        try:
            body = json.loads(raw)
        except ValueError:
            violation("patch: body is not JSON")
            return self.errors(400, "BAD_REQUEST", "Bad body")
        STATE["patches"].setdefault(offer_id, []).append(body)
        STATE["patchCount"][offer_id] = STATE["patchCount"].get(offer_id, 0) + 1
        if set(body) - {"description", "images"}:
            violation("patch: other fields %r" % sorted(body))
        mode = offer["patch"].pop(0) if offer["patch"] else "ok"
        if mode == "drop":
            self.close_connection = True
            return None
        if mode in ("slow", "hang"):
            delay = CONFIG.get("slowSeconds", 3) if mode == "slow" else 60
            LOCK.release()
            try:
                time.sleep(delay)
            finally:
                LOCK.acquire()
        if mode == "422":
            return self.answer(422, {"errors": offer.get("errors422", CONFIG.get("errors422"))})
        if mode == "429":
            headers = {"Retry-After": str(CONFIG["retryAfter"])} if "retryAfter" in CONFIG else {}
            return self.answer(429, {"errors": [{"code": "TOO_MANY_REQUESTS"}]}, headers)
        offer["description"] = body.get("description", offer["description"])
        offer["images"] = body.get("images", offer["images"])
        if mode == "202":
            # Allegro's checks of a change it processed show on the offer afterwards.
            if "validationAfter202" in offer:
                offer["validation"] = {"errors": offer["validationAfter202"]}
            COUNTERS["operations"] += 1
            op = "op-%d" % COUNTERS["operations"]
            STATE["operations"][op] = CONFIG.get("operationPolls", 2)
            # "operationBase": where the Location points, e.g. another port or a user part.
            return self.answer(202, {"id": offer_id},
                               {"Location": "%s/sale/product-offers/%s/operations/%s"
                                            % (CONFIG.get("operationBase", ""), offer_id, op),
                                "Retry-After": str(CONFIG.get("operationRetryAfter", 0))})
        return self.answer(200, {"id": offer_id})

    def translations(self, offer_id, language, query, raw):
        if not self.bearer_ok(API_TYPE if self.command == "PATCH" else None):
            return None
        offer = OFFERS.get(offer_id)
        if offer is None:
            return self.errors(404, "NOT_FOUND", "Offer not found")
        if self.command == "GET" and language is None:
            if offer.get("translationsAnswer") == "html":
                # A captive portal's page in place of the list.
                return self.answer(200, "<html>Zaloguj się do sieci</html>")
            wanted = query.get("language", [None])[0]
            if wanted is not None and wanted not in LANGUAGES:
                violation("translations: language %r" % wanted)
            listed = [{"language": lang,
                       "title": {"translation": t.get("title", ""), "type": t.get("type", "AUTO")},
                       "description": {"translation": t["description"],
                                       "type": t.get("type", "AUTO")}}
                      for lang, t in sorted(offer["translations"].items())
                      if wanted is None or lang == wanted]
            return self.answer(200, {"translations": listed})
        if language not in LANGUAGES:
            violation("translation: language %r" % language)
            return self.errors(422, "VALIDATION_ERROR", "Unknown language", "language")
        key = "%s/%s" % (offer_id, language)
        if self.command == "DELETE":
            if query.get("element") != ["description"]:
                violation("translation DELETE: element %r" % query.get("element"))
            STATE["translationDeletes"].append(key)
            machine = offer["machine"].get(language)
            if machine is None:
                offer["translations"].pop(language, None)
            else:
                offer["translations"][language] = dict(machine)
            return self.answer(204)
        if self.command != "PATCH":
            violation("unexpected %s %s" % (self.command, self.path))
            return self.errors(405, "METHOD_NOT_ALLOWED", "Method not allowed")
        try:
            body = json.loads(raw)
        except ValueError:
            violation("translation PATCH: body is not JSON")
            return self.errors(400, "BAD_REQUEST", "Bad body")
        STATE["translationPatches"].setdefault(key, []).append(body)
        if not isinstance(body, dict) or not body or set(body) - {"title", "description",
                                                                  "safetyInformation"}:
            violation("translation PATCH: fields %r" % body)
        # A part sent as null may clear it on Allegro's side: only the parts set are sent.
        for part, value in (body.items() if isinstance(body, dict) else []):
            if value is None:
                violation("translation PATCH: %s is null" % part)
        description = body.get("description") if isinstance(body, dict) else None
        sections = (description or {}).get("translation", {}).get("sections") \
            if isinstance(description, dict) else None
        if not isinstance(sections, list) or not sections:
            violation("translation PATCH: no sections")
        script = offer["translationPatch"].get(language, [])
        mode = script.pop(0) if script else "ok"
        if mode == "hang":
            LOCK.release()
            try:
                time.sleep(60)
            finally:
                LOCK.acquire()
        if mode == "422":
            return self.answer(422, {"errors": CONFIG["errors422"]})
        offer["translations"][language] = {"description": description["translation"],
                                           "type": "MANUAL",
                                           "title": offer["translations"].get(language, {})
                                           .get("title", "")}
        return self.answer(200, {"id": offer_id})

    def operation(self, offer_id, op):
        if not self.bearer_ok(None):
            return None
        left = STATE["operations"].get(op)
        if left is None:
            return self.errors(404, "NOT_FOUND", "No such operation")
        if left > 0:
            STATE["operations"][op] = left - 1
            return self.answer(202, {"id": op},
                               {"Retry-After": str(CONFIG.get("operationRetryAfter", 0))})
        return self.answer(303, {"id": op},
                           {"Location": "/sale/product-offers/%s" % offer_id})

    do_GET = handle_one
    do_POST = handle_one
    do_PATCH = handle_one
    do_DELETE = handle_one


class Server(ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # The program cuts off an answer it will not take (too long): that is the test passing.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)


def main():
    server = Server(("127.0.0.1", 0), Handler)
    server.daemon_threads = True

    def idle_watch():
        while True:
            time.sleep(5)
            if time.monotonic() - LAST_REQUEST[0] > 120:
                server.shutdown()
                return

    threading.Thread(target=idle_watch, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
