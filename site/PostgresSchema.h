#pragma once

namespace quellor::site {

// The PostgreSQL schema: the SQLite store's tables and columns with
// PostgreSQL's types (bytea for the report's raw text, bigint for numbers).
// The contact table has no index on phone or address: every submission
// would pay for them, and only the rare `forget` reads by them (a scan).
// Set up under an advisory lock, so receivers that start together on an
// empty database do not race.
inline constexpr int kPostgresSchemaVersion = 1;
inline constexpr char kPostgresSchema[] = R"sql(
SET LOCAL client_min_messages = warning;
SELECT pg_advisory_xact_lock(7268011530);
CREATE TABLE IF NOT EXISTS submission (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  request_key bytea NOT NULL UNIQUE,
  received_us bigint NOT NULL,
  month text NOT NULL,
  machine_id bytea,
  report bytea NOT NULL,
  os_caption bytea,
  os_architecture bytea,
  cpu_name bytea,
  cpu_clock_mhz bigint,
  logical_processors bigint,
  memory_total bigint,
  memory_modules bigint,
  directx_version bytea
);
CREATE TABLE IF NOT EXISTS submission_adapter (
  submission_id bigint NOT NULL REFERENCES submission (id) ON DELETE CASCADE,
  position integer NOT NULL,
  caption bytea,
  adapter_ram bigint,
  video_memory_type bigint,
  PRIMARY KEY (submission_id, position)
);
CREATE TABLE IF NOT EXISTS contact (
  submission_id bigint PRIMARY KEY REFERENCES submission (id) ON DELETE CASCADE,
  received_us bigint NOT NULL,
  phone bytea NOT NULL,
  email bytea NOT NULL,
  email_key bytea NOT NULL
);
CREATE INDEX IF NOT EXISTS contact_received ON contact (received_us);
CREATE TABLE IF NOT EXISTS machine_month (
  month text NOT NULL,
  machine_id bytea NOT NULL,
  submission_id bigint NOT NULL,
  received_us bigint NOT NULL,
  PRIMARY KEY (month, machine_id)
);
CREATE TABLE IF NOT EXISTS survey_change (
  sequence bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  month text NOT NULL,
  added bigint NOT NULL,
  removed bigint
);
CREATE OR REPLACE FUNCTION quellor_count_submission() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  previous_id bigint;
  previous_received bigint;
BEGIN
  IF NEW.machine_id IS NULL THEN
    INSERT INTO survey_change (month, added) VALUES (NEW.month, NEW.id);
    RETURN NULL;
  END IF;
  -- The machine's row of the month, locked; or, when there is none, ours,
  -- unless a concurrent receiver's insert wins, in which case look again.
  LOOP
    SELECT submission_id, received_us INTO previous_id, previous_received FROM machine_month
      WHERE month = NEW.month AND machine_id = NEW.machine_id FOR UPDATE;
    IF FOUND THEN
      IF (previous_received, previous_id) < (NEW.received_us, NEW.id) THEN
        UPDATE machine_month SET submission_id = NEW.id, received_us = NEW.received_us
          WHERE month = NEW.month AND machine_id = NEW.machine_id;
        INSERT INTO survey_change (month, added, removed) VALUES (NEW.month, NEW.id, previous_id);
      END IF;
      RETURN NULL;
    END IF;
    INSERT INTO machine_month (month, machine_id, submission_id, received_us)
      VALUES (NEW.month, NEW.machine_id, NEW.id, NEW.received_us) ON CONFLICT DO NOTHING;
    IF FOUND THEN
      INSERT INTO survey_change (month, added) VALUES (NEW.month, NEW.id);
      RETURN NULL;
    END IF;
  END LOOP;
END
$$;
CREATE OR REPLACE TRIGGER submission_counts AFTER INSERT ON submission
  FOR EACH ROW EXECUTE FUNCTION quellor_count_submission();
CREATE TABLE IF NOT EXISTS quellor_schema (version integer NOT NULL);
DELETE FROM quellor_schema;
INSERT INTO quellor_schema (version) VALUES (1);  -- kPostgresSchemaVersion
)sql";

// One submission with its adapters and its contact row, in one statement: a
// duplicate request key inserts nothing and returns no row. The adapters'
// captions travel as hexadecimal text in an array (bytea has no array
// literal of its own that stays readable).
inline constexpr char kPostgresInsert[] = R"sql(
WITH inserted AS (
  INSERT INTO submission (request_key, received_us, month, machine_id, report, os_caption, os_architecture,
                          cpu_name, cpu_clock_mhz, logical_processors, memory_total, memory_modules, directx_version)
  VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)
  ON CONFLICT (request_key) DO NOTHING
  RETURNING id
), adapters AS (
  INSERT INTO submission_adapter (submission_id, position, caption, adapter_ram, video_memory_type)
  SELECT inserted.id, adapter.position - 1, decode(adapter.caption, 'hex'), adapter.ram, adapter.memory_type
  FROM inserted, unnest($14::text[], $15::bigint[], $16::bigint[])
       WITH ORDINALITY AS adapter (caption, ram, memory_type, position)
), contacts AS (
  INSERT INTO contact (submission_id, received_us, phone, email, email_key)
  SELECT id, $2, $17, $18, $19 FROM inserted
)
SELECT id FROM inserted
)sql";

}  // namespace quellor::site
