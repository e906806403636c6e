#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A stand-in for the desktop portal's global shortcuts, for tests.

Owns org.freedesktop.portal.Desktop on the session bus it is given
(DBUS_SESSION_BUS_ADDRESS), offers org.freedesktop.portal.GlobalShortcuts
(CreateSession, BindShortcuts, ListShortcuts, ConfigureShortcuts from
version 2, the version property, Activated, Deactivated, ShortcutsChanged)
and org.freedesktop.host.portal.Registry, and answers through request
objects as the portal does: each Response goes to its caller alone, and the
shortcuts come back in another order than asked. It writes "ready" on
standard output once it owns the name, then one line for each call it
takes, and takes commands on standard input, one a line:

  answer MODE          answers the binding still waiting (with --answer wait)
  activate ID          announces a shortcut of the newest session active (a
                       press whose release never comes), deactivate ID inactive
  press ID             both
  other ID             announces a press of a shortcut of the same name in
                       another program's session
  change ID TRIGGER    announces that a shortcut's keys changed
  close                closes the newest session from the portal's side
  backend-quit         (with --backend) the backend ends: its name goes, the
                       sessions' shortcuts die, and new sessions fail
  backend-start        the backend comes back, knowing no session
  quit

Answer modes: bind (all, with the triggers asked for), partial ("mostrar"
as asked, "clics" on other keys, "pausar" left out), refuse (the user
cancelled), end (ended otherwise), wait (no answer until told), silent
(never), empty (all bound, but the answer lists none: the session has them).

With --kde it answers as KDE Plasma 5.27's portal does: it has no registry,
binds only the shortcuts CreateSession names, answers BindShortcuts with the
session's list whatever was asked (and opens the desktop's settings), and
its announcements carry the timestamp 0.
"""

import argparse
import os
import sys

import dbus
import dbus.bus
import dbus.lowlevel
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
REGISTRY = "org.freedesktop.host.portal.Registry"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"
PROPERTIES = "org.freedesktop.DBus.Properties"
BACKEND = "org.freedesktop.impl.portal.desktop.kde"

# What a desktop shows for keys bound as something else than asked.
OTHER_TRIGGER = "Ctrl+Mayús+C"


def say(line):
    print(line, flush=True)


def sender_part(sender):
    return sender.lstrip(":").replace(".", "_")


def vardict(values):
    return dbus.Dictionary(values, signature="sv")


def shortcut_list(items):
    return dbus.Array([dbus.Struct((i, vardict(p))) for i, p in items], signature="(sa{sv})")


def readable(trigger):
    """CTRL+ALT+T as a desktop would show it: Ctrl+Alt+T."""
    names = {"CTRL": "Ctrl", "ALT": "Alt", "SHIFT": "Mayús", "LOGO": "Super"}
    return "+".join(names.get(part, part) for part in trigger.split("+"))


class Request(dbus.service.Object):
    def __init__(self, bus, path, sender):
        super().__init__(bus, path)
        self.path = path
        self.sender = sender

    def respond(self, response, results):
        """Response, sent to the caller alone, as the portal does."""
        message = dbus.lowlevel.SignalMessage(self.path, REQUEST, "Response")
        message.set_destination(self.sender)
        message.append(dbus.UInt32(response), vardict(results), signature="ua{sv}")
        self.connection.send_message(message)

    @dbus.service.method(REQUEST, in_signature="", out_signature="")
    def Close(self):
        say("request closed " + self.path)
        self.remove_from_connection()


class Session(dbus.service.Object):
    def __init__(self, bus, path, portal):
        super().__init__(bus, path)
        self.path = path
        self.portal = portal
        self.bound = []  # (id, properties) bound in this session

    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        say("session closed")
        self.forget()

    @dbus.service.signal(SESSION, signature="a{sv}")
    def Closed(self, details):
        pass

    def forget(self):
        self.portal.sessions.pop(self.path, None)
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus, options):
        super().__init__(bus, PATH)
        self.bus = bus
        self.options = options
        self.sessions = {}  # path: Session
        self.session = None  # the newest
        self.asked = []  # the shortcuts of the binding, as asked
        self.waiting = None  # a binding request not answered yet
        self.called = set()  # senders that called a portal method
        self.registered = set()
        self.stamp = 1000
        self.stale_refused = set()  # tokens of the stale sessions given up
        self.backend_up = False
        if options.backend:
            self.start_backend()

    def start_backend(self):
        self.bus.request_name(BACKEND, dbus.bus.NAME_FLAG_DO_NOT_QUEUE)
        self.backend_up = True

    def quit_backend(self):
        self.bus.release_name(BACKEND)
        self.backend_up = False
        # What the backend kept is gone; the portal still has the sessions.
        for session in self.sessions.values():
            session.bound = []

    # --- properties ---

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == SHORTCUTS and name == "version" and not self.options.no_shortcuts:
            return dbus.UInt32(self.options.version)
        if interface == REGISTRY and name == "version" and not self.no_registry():
            return dbus.UInt32(1)
        raise dbus.exceptions.DBusException(
            "no property %s.%s" % (interface, name),
            name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        if interface == SHORTCUTS and not self.options.no_shortcuts:
            return vardict({"version": dbus.UInt32(self.options.version)})
        return vardict({})

    # --- the registry ---

    @dbus.service.method(REGISTRY, in_signature="sa{sv}", out_signature="",
                         sender_keyword="sender")
    def Register(self, app_id, options, sender=None):
        if self.no_registry():
            raise unknown_method("Register")
        if sender in self.called or sender in self.registered:
            say("register refused " + app_id)
            raise dbus.exceptions.DBusException(
                "registering too late", name="org.freedesktop.portal.Error.Failed")
        self.registered.add(sender)
        say("register " + app_id)

    def no_registry(self):
        return self.options.no_registry or self.options.kde

    # --- global shortcuts ---

    def portal_call(self, sender, method):
        if self.options.no_shortcuts:
            raise unknown_method(method)
        self.called.add(sender)

    def request(self, sender, options):
        token = str(options.get("handle_token", "t%d" % self.stamp))
        if self.options.other_paths:
            token = "other_" + token
        return Request(self.bus, "%s/request/%s/%s" % (PATH, sender_part(sender), token), sender)

    def respond_soon(self, request, response, results):
        # After the method's reply, as the portal does.
        def respond():
            request.respond(response, results)
            self.bus.flush()
            return False

        GLib.idle_add(respond)

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o",
                         sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        self.portal_call(sender, "CreateSession")
        if self.options.backend and not self.backend_up:
            say("create session failed: no backend")
            raise dbus.exceptions.DBusException(
                "backend not running", name="org.freedesktop.DBus.Error.ServiceUnknown")
        request = self.request(sender, options)
        token = str(options.get("session_handle_token", "s"))
        path = "%s/session/%s/%s" % (PATH, sender_part(sender), token)
        if self.options.stale_session and token not in self.stale_refused:
            # What KDE's backend does while it holds the session of a portal
            # that restarted: it refuses, then lets the old one go.
            self.stale_refused.add(token)
            say("create session refused: stale")
            self.respond_soon(request, 2, {"session_handle": path})
            return request.path
        if path in self.sessions:
            raise dbus.exceptions.DBusException(
                "session exists", name="org.freedesktop.portal.Error.Failed")
        self.session = Session(self.bus, path, self)
        self.sessions[path] = self.session
        named = [(str(i), {str(k): v for k, v in p.items()})
                 for i, p in options.get("shortcuts", [])]
        say("create session %s with %s" % (path, " ".join(i for i, _ in named) or "none"))
        if self.options.kde:
            # The only shortcuts this desktop binds: as asked.
            self.session.bound = [(i, self.bound_properties(p, readable(str(p.get("preferred_trigger", "")))))
                                  for i, p in named]
        self.respond_soon(request, 0, {"session_handle": path})
        return request.path

    @staticmethod
    def bound_properties(asked, trigger):
        return {"description": asked.get("description", ""), "trigger_description": trigger}

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
        self.portal_call(sender, "BindShortcuts")
        request = self.request(sender, options)
        self.asked = [(str(i), {str(k): v for k, v in p.items()}) for i, p in shortcuts]
        say("bind " + " ".join("%s:%s:%s" % (i, p.get("preferred_trigger", ""), p.get("description", ""))
                               for i, p in self.asked))
        if self.options.kde:
            # The list is not read: the desktop's settings open instead, and
            # the answer is what the session has.
            say("settings opened")
            self.respond_soon(request, 0, {"shortcuts": shortcut_list(self.session.bound)})
            return request.path
        mode = self.options.answer
        if mode == "silent":
            return request.path
        if mode == "wait":
            self.waiting = request
            return request.path
        self.answer(request, mode)
        return request.path

    def answer(self, request, mode):
        if mode in ("refuse", "end"):
            self.respond_soon(request, 1 if mode == "refuse" else 2, {})
            say("answered " + mode)
            return
        bound = []
        for shortcut_id, properties in self.asked:
            trigger = readable(str(properties.get("preferred_trigger", "")))
            if mode == "partial":
                if shortcut_id == "pausar":
                    continue
                if shortcut_id == "clics":
                    trigger = OTHER_TRIGGER
            bound.append((shortcut_id, self.bound_properties(properties, trigger)))
        # Not in the order asked: the answer is a list, not a reply per
        # shortcut.
        bound.reverse()
        self.session.bound = bound
        answer = [] if mode == "empty" else bound
        self.respond_soon(request, 0, {"shortcuts": shortcut_list(answer)})
        say("answered " + mode)

    @dbus.service.method(SHORTCUTS, in_signature="oa{sv}", out_signature="o",
                         sender_keyword="sender")
    def ListShortcuts(self, session, options, sender=None):
        self.portal_call(sender, "ListShortcuts")
        request = self.request(sender, options)
        listed = self.sessions[str(session)].bound if str(session) in self.sessions else []
        say("list " + (" ".join(i for i, _ in listed) or "none"))
        self.respond_soon(request, 0, {"shortcuts": shortcut_list(listed)})
        return request.path

    @dbus.service.method(SHORTCUTS, in_signature="osa{sv}", out_signature="",
                         sender_keyword="sender")
    def ConfigureShortcuts(self, session, parent_window, options, sender=None):
        if self.options.version < 2:
            raise unknown_method("ConfigureShortcuts")
        self.portal_call(sender, "ConfigureShortcuts")
        say("configure")

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, options):
        pass

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Deactivated(self, session, shortcut_id, timestamp, options):
        pass

    @dbus.service.signal(SHORTCUTS, signature="oa(sa{sv})")
    def ShortcutsChanged(self, session, shortcuts):
        pass

    # --- commands ---

    def command(self, words):
        if not words:
            return
        verb = words[0]
        if verb == "quit":
            loop.quit()
        elif verb == "answer" and self.waiting is not None:
            request, self.waiting = self.waiting, None
            self.answer(request, words[1] if len(words) > 1 else "bind")
        elif verb in ("activate", "deactivate", "press", "other") and self.session is not None \
                and (self.backend_up or not self.options.backend):
            path = self.session.path
            if verb == "other":
                path = "%s/session/1_999/%s" % (PATH, self.session.path.rsplit("/", 1)[1])
            for signal in {"activate": [self.Activated], "deactivate": [self.Deactivated],
                           "press": [self.Activated, self.Deactivated],
                           "other": [self.Activated, self.Deactivated]}[verb]:
                self.stamp += 1
                stamp = 0 if self.options.kde else self.stamp
                signal(dbus.ObjectPath(path), words[1], dbus.UInt64(stamp), vardict({}))
            say("%s %s" % (verb, words[1]))
        elif verb == "backend-quit" and self.options.backend:
            self.quit_backend()
            say("backend quit")
        elif verb == "backend-start" and self.options.backend:
            self.start_backend()
            say("backend started")
        elif verb == "close" and self.session is not None:
            session, self.session = self.session, None
            session.Closed(vardict({}))
            session.forget()
            say("closed " + session.path)
        elif verb == "change" and self.session is not None:
            trigger = " ".join(words[2:])
            self.ShortcutsChanged(dbus.ObjectPath(self.session.path),
                                  shortcut_list([(words[1], {"trigger_description": trigger})]))
            say("changed %s %s" % (words[1], trigger))
        else:
            say("unknown command " + " ".join(words))
        # Sent now, not with the next message that comes in.
        self.bus.flush()


def unknown_method(method):
    return dbus.exceptions.DBusException(
        "no method " + method, name="org.freedesktop.DBus.Error.UnknownMethod")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", type=int, default=1)
    parser.add_argument("--answer", default="bind",
                        choices=["bind", "partial", "refuse", "end", "wait", "silent", "empty"])
    parser.add_argument("--backend", action="store_true",
                        help="own KDE's backend name too, which backend-quit gives up")
    parser.add_argument("--stale-session", action="store_true",
                        help="refuse the first session of each token, as KDE's backend does "
                             "after the portal restarted")
    parser.add_argument("--kde", action="store_true",
                        help="answer as KDE Plasma 5.27's portal does")
    parser.add_argument("--no-registry", action="store_true")
    parser.add_argument("--no-shortcuts", action="store_true")
    parser.add_argument("--other-paths", action="store_true",
                        help="put requests elsewhere than the handle token says, as old portals did")
    options = parser.parse_args()

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(PORTAL, bus, do_not_queue=True)
    portal = Portal(bus, options)

    pending = b""

    def on_input(fd, condition):
        nonlocal pending
        data = os.read(fd, 4096)
        if not data:
            loop.quit()
            return False
        pending += data
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            portal.command(line.decode().split())
        return True

    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, on_input)
    say("ready")
    loop.run()
    del name


loop = GLib.MainLoop()

if __name__ == "__main__":
    main()
