#!/usr/bin/env python3
"""Writes seed replies for the response_opener fuzz harness into corpus/response_opener/.

Each seed is sealed with a key pair made here and thrown away (its public half travels in the seed):
a valid reply, and the refusals and corner cases of the opener (no sign, the check string not echoed,
tampered text, no user id, a last plaintext byte of 0, a padding longer than the text, a text that
decrypts to nothing). Replies recorded from the local game server can sit beside these.
"""
import base64
import hashlib
import os
import secrets

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric import rsa
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

KEY = b"Gq7#Lm2!Tz9$Wp4&Rk8*Yb3^Hd6%Nc1("
IV = b"m4#Tq9!Zk2@Wv7&P"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "response_opener")

private = rsa.generate_private_key(public_exponent=65537, key_size=2048)
public_der = private.public_key().public_bytes(serialization.Encoding.DER,
                                               serialization.PublicFormat.SubjectPublicKeyInfo)
public_b64 = base64.b64encode(public_der).decode()
modulus = private.private_numbers().public_numbers.n
d = private.private_numbers().d
size = (modulus.bit_length() + 7) // 8


def sign_raw(message: bytes) -> str:
    # PKCS#1 v1.5 block type 1 around the raw message, then the private-key operation.
    block = b"\x00\x01" + b"\xff" * (size - 3 - len(message)) + b"\x00" + message
    value = pow(int.from_bytes(block, "big"), d, modulus)
    return base64.b64encode(value.to_bytes(size, "big")).decode()


def encrypt(plain: bytes) -> str:
    encryptor = Cipher(algorithms.AES(KEY), modes.CBC(IV)).encryptor()
    return base64.b64encode(encryptor.update(plain) + encryptor.finalize()).decode()


def pkcs7(text: bytes) -> bytes:
    n = 16 - len(text) % 16
    return text + bytes([n]) * n


def seed(name, verify_str, sign, verify, user_id, body, key=public_b64):
    with open(os.path.join(OUT, name + ".txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join([key, verify_str, sign, verify, user_id, body]))


def sealed(text: bytes, user_id: str, verify_str: str, plain=None, signed=None):
    body = encrypt(plain if plain is not None else pkcs7(text))
    covered = signed if signed is not None else (text.decode("utf-8", "replace") if text else body)
    digest = hashlib.md5((covered + user_id + verify_str).encode()).hexdigest()
    return body, sign_raw(digest.encode())


os.makedirs(OUT, exist_ok=True)
text = b'{"code":0,"message":"","data":{"dot":12,"coin":3}}'
v = secrets.token_hex(4) + "-" + secrets.token_hex(2)

body, sign = sealed(text, "u-1", v)
seed("valid", v, sign, v, "u-1", body)
seed("no_sign", v, "", v, "u-1", body)
seed("verify_not_echoed", v, sign, "ffffffff-ffff", "u-1", body)
seed("no_public_key", v, sign, v, "u-1", body, key="")
t_body, t_sign = sealed(text, "u-1", v, signed='{"code":1}')
seed("tampered_text", v, t_sign, v, "u-1", t_body)
n_body, n_sign = sealed(text, "", v)
seed("no_user_id", v, n_sign, v, "", n_body)
block = b"0123456789abcde\x00"
z_body, z_sign = sealed(block, "", v, plain=block)
seed("last_byte_zero", v, z_sign, v, "", z_body)
long_pad = b"0123456789abcde\x11"
l_body, l_sign = sealed(b"", "", v, plain=long_pad, signed="")
seed("padding_too_long", v, l_sign, v, "", l_body)
empty_body = encrypt(b"\x10" * 16)
e_digest = hashlib.md5((empty_body + v).encode()).hexdigest()
seed("decrypts_to_empty", v, sign_raw(e_digest.encode()), v, "", empty_body)
